/*
 * Reads rectangles and child placements from a data cursor, turning stored sizes into far corners
 * and an angle into a matrix.
 */
#include "Grubs/Gui/GuiGeometry.h"

#include "Grubs/Gui/GuiData.h"

namespace Gui {

void Rect::Read(DataCursor& Cursor)
{
    float X = 0.0f, Y = 0.0f, W = 0.0f, H = 0.0f;
    Cursor.Read(X);
    Cursor.Read(Y);
    Cursor.Read(W);
    Cursor.Read(H);
    // Stored 10, 20, 30, 40 becomes the corners (10, 20) and (40, 60).
    Set(X, Y, X + W, Y + H);
}

void ChildLayout::Read(DataCursor& Cursor)
{
    float X = 0.0f, Y = 0.0f, Degrees = 0.0f;
    Cursor.Read(X);
    Cursor.Read(Y);
    Cursor.Read(Degrees);
    *this = Identity();
    SetRotation(Degrees);
    SetTranslation({X, Y});
}

}  // namespace Gui
