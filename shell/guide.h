#pragma once
// The initialisation guide: five steps from the way the system will be used to the first stock.
// Its third step clears the database, so only the administrator role goes past the first.

#include "shell/formregistry.h"
#include "shell/sjql.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tarv::shell {

struct CompanyInfo {
    QString name;      // c_name
    QString shortName; // c_jc
    QString phone;     // c_tele
    QString address;   // c_address
};

CompanyInfo loadCompany(foundation::Db& db);
// The first company row gets the four texts as given (trimmed); a set without one gets a row.
void saveCompany(foundation::Db& db, const CompanyInfo& company);

// Empty for the administrator role, else the refusal shown.
QString guideRefusal(const foundation::Session& s);

class TF_Guide : public QDialog {
    Q_OBJECT
public:
    explicit TF_Guide(const FormContext& context);

    void FormActivate();
    void btnOK1Click();
    void btnNext2Click();
    void btnNext3Click();
    void btnNext4Click();
    void btnNext5Click();
    void btnPrevClick();
    void btnCancelClick();
    void linkBackupClick();
    // Step 4: the n-th of the seven set-up forms.
    template <int N>
    void btnBasicClick() { openBasic(N); }

    int step() const; // 1 to 5

    QStackedWidget* panels = nullptr;
    QRadioButton* rbTry = nullptr;
    QRadioButton* rbInit = nullptr;
    QPushButton* btnOK1 = nullptr;
    QLineEdit* tname = nullptr;
    QLineEdit* tjc = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* taddress = nullptr;
    QPushButton* btnNext2 = nullptr;
    std::array<QRadioButton*, 4> rbClear{};
    QLabel* labBackup = nullptr;
    QPushButton* btnNext3 = nullptr;
    QPushButton* btnNext4 = nullptr;
    QRadioButton* rbQcjz = nullptr;
    QRadioButton* rbCgjh = nullptr;
    QPushButton* btnNext5 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makePanel(int step, const char* noteText, QWidget* body, QPushButton* forward);
    void showStep(int step);
    void openBasic(int n);

    FormContext c_;
    QList<QLabel*> headings_;
    QList<QLabel*> footnotes_;
};

} // namespace tarv::shell
