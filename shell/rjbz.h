#pragma once
// The help hub: the local help page, the support link, the tip of the day, today's reminders and
// the about box.

#include "shell/formregistry.h"
#include "ui/formkit.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTextBrowser;

namespace tarv::shell {

class TF_Rjbz : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Rjbz(const FormContext& context);

    void FormActivate() override;
    void btn_JszcClick();
    void btn_MrytClick();
    void btn_SjtxClick();
    void btn_AboutClick();
    void btn_Exit1Click();

    QPushButton* btn_Jszc = nullptr;
    QPushButton* btn_Mryt = nullptr;
    QPushButton* btn_About = nullptr;
    QPushButton* btn_Sjtx = nullptr;
    QPushButton* btn_Exit1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTextBrowser* Web1 = nullptr;
    QTextBrowser* Web2 = nullptr;

private:
    const foundation::ProgramFolder& folder_;
    FormRegistry& forms_;
};

class TF_About : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_About(const FormContext& context);

    void FormActivate() override;

    QLabel* Image1 = nullptr;
    QLabel* homeUrl = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tarv::shell
