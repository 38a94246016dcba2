#include "core/safe_write.h"

namespace rabesko {

void SafeWriteFile(const std::string&, std::string_view) {}

} // namespace rabesko
