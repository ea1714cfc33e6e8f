#pragma once
// The engine's debug text writer: one process-wide text writer for on-screen and diagnostic text
// (the main loop writes its frame rate there). The application makes one over a discarding
// stream at construction and may hand the place to the renderer's on-screen text output. The
// owner of the writer installs it and deletes it; the place holds no ownership.

class XTextStream;

// Null until an owner installs one.
XTextStream* GetDebugTextWriter();
// Answers the writer installed before.
XTextStream* SetDebugTextWriter(XTextStream* pWriter);
