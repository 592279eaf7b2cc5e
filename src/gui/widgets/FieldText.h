#pragma once

#include <wx/string.h>

#include <cstdint>
#include <optional>

namespace tavrel {

// Numbers typed into dialog fields, with the toolkit's locale-aware conversions. Text that is
// not one number gives nothing, and so do infinities and NaN: they would poison a transform.
std::optional<double> FieldDouble(const wxString& text);
// As FieldDouble, and the value must also be finite as a 32-bit float.
std::optional<float> FieldFloat(const wxString& text);
// A base-10 integer of 1 or more that fits 32 bits.
std::optional<int32_t> FieldCount(const wxString& text);

} // namespace tavrel
