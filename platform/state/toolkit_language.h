// The language of the toolkit's own texts (the buttons of its dialogs, for one).
#pragma once

#include <string>

namespace state {

// The toolkit's own texts follow `language` ("en", "vi") from now on instead of the desktop's
// language, so that they match the application's. Nothing happens for an empty language.
void useToolkitLanguage(const std::string& language);

}  // namespace state
