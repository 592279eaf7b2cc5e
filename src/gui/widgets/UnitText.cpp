#include "widgets/UnitText.h"

#include "widgets/FieldText.h"

namespace tavrel {

wxString ConvertLengthText(const wxString& text, UnitSystem target) {
    const std::optional<double> value = FieldDouble(text);
    if (!value) return text;
    const double converted = target == UnitSystem::Metric ? *value * 25.4 : *value / 25.4;
    return wxString::Format("%.4g", converted);
}

wxString FieldTextForValue(float value, bool isLength, UnitSystem units) {
    double shown = value;
    if (isLength && units == UnitSystem::Imperial) shown = value * kInchesPerMillimetre;
    return wxString::Format("%.4g", shown);
}

} // namespace tavrel
