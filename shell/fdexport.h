#pragma once
// The branch number and name (the one row of qvd_fd) and the branch export: goods, stock, the
// sales and customer returns of a period and the branch row as one workbook of five sheets.

#include "shell/formregistry.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tarv::ui {
class FormActions;
}

namespace tarv::shell {

// A refusal text, or empty when every row of qvd_fd (or a new one) holds the branch.
QString saveBranch(foundation::Db& db, const QString& number, const QString& name);

struct BranchExportOutcome {
    QString refusal; // empty when the workbook was written
    QString file;
    bool ok() const { return refusal.isEmpty(); }
};

// The workbook's name for `at`.
QString branchExportName(const QDateTime& at);

// Percent done after each sheet.
using ExportProgress = std::function<void(int percent)>;

// Writes the workbook into `folder` and, only once it is written, records today as the last
// export. Sales and returns are taken by the day of their header's date, whole days from `from`
// to `to`, whatever time of day a date carries.
BranchExportOutcome exportBranchData(foundation::Db& db, const foundation::Session& s, const QString& folder,
                                     const QDate& from, const QDate& to, const ExportProgress& progress = {});

class TF_Fdsz : public QDialog {
    Q_OBJECT
public:
    explicit TF_Fdsz(const FormContext& context);

    void FormActivate();
    void btnOK2Click();
    void btnExitClick();

    QLineEdit* tfdsn = nullptr;
    QLineEdit* tfdname = nullptr;
    QPushButton* btnOK2 = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    FormContext c_;
};

class TF_FdExport : public QDialog {
    Q_OBJECT
public:
    explicit TF_FdExport(const FormContext& context);

    void FormActivate();
    void btnBrowseClick();
    void btnOK2Click();
    void btnExitClick();
    bool hasBranch() const { return hasBranch_; }

    QDateEdit* dateFrom = nullptr;
    QDateEdit* dateTo = nullptr;
    QLabel* labLast = nullptr;
    QLineEdit* tpath = nullptr;
    QPushButton* btnBrowse = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* btnOK2 = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    FormContext c_;
    bool hasBranch_ = false;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::shell
