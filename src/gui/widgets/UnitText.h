#pragma once

#include "document/SceneTypes.h"

#include <wx/string.h>

namespace tavrel {

// Millimetres per display unit as the field conversion uses it, in double arithmetic.
inline constexpr double kInchesPerMillimetre = 0.03937008;

// A length field's text re-expressed in `target` units ("%.4g"); text that is not a number stays.
wxString ConvertLengthText(const wxString& text, UnitSystem target);

// The text a field shows for a stored value: lengths in display units, angles as they are.
wxString FieldTextForValue(float value, bool isLength, UnitSystem units);

} // namespace tavrel
