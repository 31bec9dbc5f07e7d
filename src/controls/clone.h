// Copies designed controls, for the strips of further cards in the mixer windows.
#pragma once

#include <functional>

#include "platform/forms/controls.h"

namespace controls {

// Told about each copy before it is placed anywhere; may change it, or free it and set the
// reference to null, which keeps it out of the destination (and, for a container, leaves its
// children uncopied).
using TCloneEvent = std::function<void(forms::TControl*& copy)>;

// Copies every named child control of Source (containers with their contents) into Dest, shifted
// by DX and DY. Copies are owned by Source's form, carry no name and report to the same event
// handlers as their originals. Dest may be Source itself: the copies arrive only after the walk,
// so only the designed children are copied. A named child of a class that cannot be copied
// raises EComponentError; the copies made until then are owned but never placed.
void CloneComponents(forms::TWinControl* Source, forms::TWinControl* Dest, int DX, int DY,
                     const TCloneEvent& OnClone);

}  // namespace controls
