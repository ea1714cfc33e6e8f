#pragma once
// What the landscape editor's object-placement handlers need of the editor and of its object
// tool. The landscape editor implements it over its own object tool and hands it to
// LandEditorObjectHandlers.

#include "XMath/XVector2.h"

#include <cstdint>

class ILandEditorObjectHost
{
public:
    // Object kinds the tool counts placed objects of.
    static constexpr uint32_t kNumObjectKinds = 13;

    // ---- The object tool.

    virtual bool IsToolActive() const = 0;
    // Marks the held object to be moved (and turned) by the next Update.
    virtual void SetToolChanged(bool bChanged) = 0;
    virtual void SetToolCursor(const XVector2f& cursor) = 0;
    // The tool's per-frame update: turns and moves the held object when it is marked changed.
    virtual void Update() = 0;
    virtual void PlaceObject() = 0;
    virtual void RemoveObject() = 0;
    virtual void NextVariant() = 0;
    virtual void PreviousVariant() = 0;
    virtual void NextObjectMode() = 0;
    // Turns the held object's turn speed towards the target (radians per logical frame); 0 stops
    // it at once.
    virtual void SetRotationSpeed(float target) = 0;
    virtual uint32_t GetNumObjectsPlaced(uint32_t kind) const = 0;

    // ---- The editor.

    // Stores the landscape's spans in the editor's undo ring.
    virtual void PushUndoSnapshot() = 0;
    virtual void SetObjectsPlaced(bool bPlaced) = 0;

protected:
    ~ILandEditorObjectHost() = default;
};
