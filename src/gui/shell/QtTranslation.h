#pragma once

class QCoreApplication;

namespace kestrova {

// Qt's own texts (the buttons of message boxes and the file dialog: 确定,
// 是/否, 取消, 另存为, ...) in Chinese like the rest of the program, from
// Qt's zh_CN translation (Debian: qt6-translations-l10n).  Returns false,
// leaving Qt's English, when the translation is not installed.
bool installQtTranslation(QCoreApplication &app);

} // namespace kestrova
