#pragma once
// The operator log viewer: the qvd_log rows of a period, newest first, searched by text, and
// the clearing of the whole log for the operators allowed to.

#include "foundation/db/dbo.h"
#include "shell/formregistry.h"

#include <QDate>
#include <QDialog>

class QPushButton;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
} // namespace tarv::ui

namespace tarv::shell {

// The list of the log rows from `from` to the end of `to` whose note or operator contains
// `text` (trimmed and sanitised first; empty: every row of the period), newest first. Dates and
// text are bound.
foundation::SqlCondition logListStatement(const QDate& from, const QDate& to, const QString& text);

// The refusal shown to an operator without the right to clear the log; empty when allowed.
QString clearLogRefusal(foundation::Db& db, const foundation::Session& s);
// Deletes every row of the log, whatever period or text the list shows; the rows deleted.
int clearLog(foundation::Db& db);

class TF_ViewLog : public QDialog {
    Q_OBJECT
public:
    explicit TF_ViewLog(const FormContext& context);

    void FormActivate();
    void search();
    void btnClearClick();
    void btnExitClick();

    ui::PeriodBox* period = nullptr; // tdate1, tdate2, btnMenu
    ui::KeyBox* tkey = nullptr;
    QPushButton* btnSearch = nullptr;
    ui::Grid* cxGrid1 = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Log;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::shell
