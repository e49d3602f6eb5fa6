#pragma once
// The screen lock: covers the work until the logged-in operator types his password again.

#include "shell/formregistry.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tarv::shell {

class TF_Xtsd : public QDialog {
    Q_OBJECT
public:
    explicit TF_Xtsd(const FormContext& context);

    void FormActivate();
    void btnOKClick();

    // Unlocking is the only way out: Esc, Alt+F4 and the window manager's close do nothing.
    void reject() override;
    // Shown over the whole screen.
    void setVisible(bool visible) override;

    QLabel* Image1 = nullptr;
    QLabel* lAdmin = nullptr;
    QLineEdit* tpwd = nullptr;
    QPushButton* btnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    QWidget* panel_ = nullptr;
    bool unlocked_ = false;
};

} // namespace tarv::shell
