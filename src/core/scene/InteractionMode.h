#pragma once

#include <cstdint>

namespace tavrel {

// The modes of the editing viewport; the values are fixed.
enum class InteractionMode : int32_t {
    Select = 0,
    MoveTool = 1,
    RotateTool = 2,
    ScaleTool = 3,
    PatternTool = 4,
    PlaceVent = 5,
    PlaceRunner = 6,
    PlaceGate = 7,
    PlaceEjector = 8,
    RemoveVent = 9,
    RemoveRunner = 10,
    RemoveGate = 11,
    RemoveSprue = 12,
    RemoveEjector = 13,
    EditVent = 14,
    EditRunner = 15,
    EditGate = 16,
    EditEjector = 17,
    ChooseInjectionPoint = 18,
    AlignFace = 19,
    AlignMidplane = 20,
};

} // namespace tavrel
