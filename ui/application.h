#pragma once
// The application object, with the program-wide handler of every error no code caught.

#include <QApplication>

namespace tarv::ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error; when it names the account-set file the database cannot be used, the user
    // is told so and the program ends. Returns true when the program is ending.
    bool ApplicationEvents1Exception(const QString& message);

    bool isEnding() const { return ending_; }

private:
    bool ending_ = false;
};

inline constexpr auto databaseUnusableText = "数据库格式不可识别！\r\n\r\n系统将退出！";

} // namespace tarv::ui
