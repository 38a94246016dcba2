// Qt's own texts (standard buttons, file and font dialogs, edit menus) in
// Japanese, from the translation Qt ships.
#pragma once

class QCoreApplication;

namespace rabesko {

// Installs qtbase_ja from Qt's translations folder on `app`.  Returns false
// when the file is missing; Qt's texts then stay in English.
bool InstallJapaneseTranslation(QCoreApplication& app);

} // namespace rabesko
