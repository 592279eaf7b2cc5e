#pragma once

namespace tavrel {

// The release number, e.g. "0.1.0".
const char* TavrelVersion();

} // namespace tavrel
