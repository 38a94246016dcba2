// Where the program keeps state that is not settings: the user's state
// folder under the XDG rule.
#pragma once

#include <string>

namespace rabesko {

// "$XDG_STATE_HOME/rabesko", or "$HOME/.local/state/rabesko" when that
// variable is unset, empty or not an absolute path (the XDG rule).  A
// file-system name without a trailing "/"; empty when neither gives a home.
std::string StateFolder();

} // namespace rabesko
