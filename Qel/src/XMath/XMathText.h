#pragma once
// The math records written to text streams. Vectors and matrices go straight to the stream's
// target, without its character escaping; a matrix takes the stream's width and precision, and
// its escape flag (HTML output) makes it a table. A single float is written with the stream's own
// WriteFloat.

class XTextStream;
struct XMatrix43f;
struct XVector3f;
struct XVector3s;

XTextStream& WriteText(XTextStream& stream, const XVector3f& vector);
XTextStream& WriteText(XTextStream& stream, const XVector3s& vector);
XTextStream& WriteText(XTextStream& stream, const XMatrix43f& matrix);
