#pragma once
// The application object, with the program-wide handler of every error no code caught.

#include <QApplication>

#include <exception>

class QTranslator;

namespace tarv::ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Says in Chinese that the operation failed and what to do, with the error's own text as the
    // box's details, and logs that text; when it names the account-set file the database cannot
    // be used, the user is told so and the program ends. Returns true when the program is ending.
    bool ApplicationEvents1Exception(const QString& message);

    // The same, for an error of the database layer, told by its SQLite code (a locked database,
    // a full disk): an account-set file that cannot be opened for a reason other than its format
    // (rights, a read-only disk) is named with that reason.
    bool ApplicationEvents1Exception(const QString& message, int sqliteCode);

    // Either of the above, by the kind of the error.
    bool ApplicationEvents1Exception(const std::exception& error);

    bool isEnding() const { return ending_; }
    // Qt's own Chinese texts (standard buttons, the edit menus, the file dialogs) were found.
    bool speaksChinese() const { return qtChinese_ != nullptr; }

private:
    void installChinese();
    bool showUncaught(const QString& message, const QString& whatFailed);
    void endProgram();

    bool ending_ = false;
    QTranslator* qtChinese_ = nullptr;
};

inline constexpr auto databaseUnusableText = "数据库格式不可识别！\r\n\r\n系统将退出！";
inline constexpr auto programEndsText = "\r\n\r\n系统将退出！";

// An error a form caught to tidy up after it, told as the program-wide handler tells it.
void reportCaught(const std::exception& error);

// Dialogs have a caption and a close button, never a minimise or maximise button.
inline constexpr Qt::WindowFlags dialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Shows the window maximised; without a window manager, which alone maximises, it is given the
// whole work area itself.
void showMaximizedOnScreen(QWidget& window);
// Gives the window the whole screen, window manager or not.
void coverScreen(QWidget& window);

} // namespace tarv::ui
