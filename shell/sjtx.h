#pragma once
// Today's reminders: the goods event reminders operators set up, goods below their minimum stock,
// batches near or past their expiry date and customers who owe money; and the two dialogs that
// add and change a goods event reminder.

#include "foundation/db/dbo.h"
#include "shell/formregistry.h"
#include "ui/formkit.h"
#include "ui/listkit/combos.h"

#include <QDate>

#include <optional>
#include <set>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
} // namespace tarv::ui

namespace tarv::shell {

// tx_fs of qvd_tx.
enum class ReminderKind { Once = 1, Daily = 2, Weekly = 3, Monthly = 4 };

// The captions of the kinds, in the order of the kind list ("提醒一次" … "每月提醒").
QStringList reminderKindCaptions();
inline constexpr auto everybodyCaption = "全体人员";
inline constexpr auto dailyWhen = "程序启动时";

// tx_sj of a weekly reminder: "每周" and the weekday digits (1 Monday … 7 Sunday) ascending,
// comma separated; empty when no weekday is chosen.
QString weeklyWhen(const std::set<int>& weekdays);
// The weekdays whose digit occurs in a weekly tx_sj.
std::set<int> weekdaysOf(const QString& when);
// tx_sj of a monthly reminder: "每月05日".
QString monthlyWhen(int day);

// The event reminders listed for a period: text matching (goods number, name, short code or
// content), then by kind: once within the period, daily always, weekly on today's weekday (or
// any day when the period is longer than six days), monthly on today's day (or always when the
// period is longer than 30 days). Reminders of operators that no longer exist are left out.
foundation::SqlCondition eventReminderStatement(const QDate& from, const QDate& to, const QDate& today,
                                                const QString& text);

// The warehouses of the stock alarm and expiry tabs: "所有仓库" (-1) and every warehouse, or only
// the operator's own when operators are bound to warehouses outside the administrator role.
ui::ComboItems reminderWarehouseItems(foundation::Db& db, const foundation::Session& s);

// Goods whose stock is below their minimum: the total stock for "-1", else the stock of that
// warehouse; goods 00000000 and disabled goods left out. The stock is the column kc_sl.
foundation::SqlCondition stockAlarmStatement(const QString& warehouse, const QString& text);

// Batches in stock with a production date, of goods with a shelf life, that expire before
// today + `days` (expired ones too), in the warehouse or every warehouse for "-1".
foundation::SqlCondition expiryStatement(const QString& warehouse, const QString& text, int days, const QDate& today);
// The days typed into the expiry box; empty or unreadable counts as 1.
int expiryDays(const QString& typed);

// Each customer's last receivable row (latest k_rq, then greatest id) when its running balance
// is not 0 and its employee exists; only the customer `customerNo` when one is given.
foundation::SqlCondition receivablesStatement(const foundation::Session& s, const std::optional<QString>& customerNo);

// The goods a reminder may name: not disabled, not 00000000, by number.
foundation::SqlCondition reminderGoodsStatement();

// The start-up switch t_sjtx: true when the window does not pop up after login.
bool remindersSuppressedAtStart(foundation::Db& db);
void setRemindersSuppressedAtStart(foundation::Db& db, bool suppressed);

struct ReminderInput {
    QString goodsNo;
    QString note;
    ReminderKind kind = ReminderKind::Once;
    QString addressee; // tx_dx: "-1" or an a_sn
    QString when;      // tx_sj
};

struct ReminderSave {
    QString refusal; // the notice to show; empty when saved
    qint64 id = 0;
    bool saved() const { return refusal.isEmpty(); }
};

// Refuses a reminder without goods or content; otherwise appends it (created today, by the
// operator) or, with `id`, rewrites that row keeping its creation date.
ReminderSave saveReminder(foundation::Db& db, const foundation::Session& s, const ReminderInput& in, qint64 id = 0);
void deleteReminder(foundation::Db& db, qint64 id);

struct ReminderRecord {
    ReminderInput input;
    QString goodsName;
    bool found = false;
};
ReminderRecord loadReminder(foundation::Db& db, qint64 id);

class TF_Sjtx : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Sjtx(const FormContext& context);

    enum Tab { EventTab, StockTab, ExpiryTab, DebtTab };

    void FormActivate() override;
    void searchEvents();
    void searchStock();
    void searchExpiry();
    void searchDebts();
    void searchShownTab();

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void printEvents();
    void printStock();
    void printExpiry();
    void exportShownTab();
    void btnExitClick();

    void showCustomerPanel();
    void chooseCustomer();
    void chkAllKhClick();
    void hideCustomerPanel();
    // Esc hides the customer panel while it is shown, else closes; F5 chooses in the panel.
    void escapeKey();
    void f5Key();

    QTabWidget* PageControl1 = nullptr;

    ui::PeriodBox* period = nullptr;
    ui::KeyBox* tkey3 = nullptr;
    ui::Grid* cxGrid3 = nullptr;
    QMenu* PopupMenu3 = nullptr;

    ui::KeyBox* tkey2 = nullptr;
    QComboBox* comCk2 = nullptr;
    ui::Grid* cxGrid2 = nullptr;
    QMenu* PopupMenu2 = nullptr;

    ui::KeyBox* tkeyBzq = nullptr;
    QComboBox* comCkBzq = nullptr;
    QLineEdit* tday = nullptr;
    ui::Grid* cxGridBzq = nullptr;

    QLineEdit* tkh = nullptr;
    QPushButton* btnKh = nullptr;
    ui::Grid* cxGrid1 = nullptr;
    QFrame* panelKh = nullptr;
    ui::Grid* gridKh = nullptr;
    QCheckBox* chkAllKh = nullptr;

    QLabel* labTx = nullptr;
    QLabel* labKc = nullptr;
    QLabel* labGq = nullptr;
    QLabel* labQk = nullptr;
    QCheckBox* chkNoPopup = nullptr;

protected:
    void done(int result) override;

private:
    void buildEventTab(QWidget* page);
    void buildStockTab(QWidget* page);
    void buildExpiryTab(QWidget* page);
    void buildDebtTab(QWidget* page);
    void fillWarehouses(QComboBox* box);
    void tabChanged(int index);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void openEditor(const QString& formClass, qint64 id);

    foundation::Db& db_;
    foundation::Session& s_;
    FormRegistry& forms_;
    foundation::NamedQuery Q_Sjtx3, Q_Sjtx2, Q_Spbzq, Q_Sjtx1, Q_Khxx;
    ui::FormActions* actions_ = nullptr;
    bool filling_ = false; // the form itself sets tabs and lists: no searches by their signals
};

// The add and modify dialogs are one editor; the mode decides the activation and the save.
class ReminderEditor : public ui::FormDialog {
    Q_OBJECT
public:
    ReminderEditor(const FormContext& context, bool modify);

    // The list's focused reminder, for the modify dialog; set before it is shown.
    void setReminderId(qint64 id) { id_ = id; }
    qint64 reminderId() const { return id_; }

    void FormActivate() override;
    void btnOKClick();
    void btnExitClick();
    void kindChanged();
    void showGoodsPanel();
    void chooseGoods();
    void hideGoodsPanel();
    // Esc and F5 serve the goods panel while it is shown, else the dialog.
    void escapeKey();
    void f5Key();

    ui::KeyBox* tgoods = nullptr;
    QPushButton* btnGoods = nullptr;
    QPlainTextEdit* tnote = nullptr;
    QComboBox* comFs = nullptr;
    QComboBox* comDx = nullptr;
    QLabel* labDate = nullptr;
    QDateEdit* tdate = nullptr;
    QWidget* weekBox = nullptr;
    QCheckBox* chkWeek[7] = {};
    QWidget* dayBox = nullptr;
    QComboBox* comDay = nullptr;
    QFrame* panelGoods = nullptr;
    ui::Grid* gridGoods = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    ReminderInput readInput() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Goods7;
    bool modify_;
    qint64 id_ = 0;
};

class TF_Sjtxgl_Add : public ReminderEditor {
    Q_OBJECT
public:
    explicit TF_Sjtxgl_Add(const FormContext& context) : ReminderEditor(context, false) {}
};

class TF_Sjtxgl_Modi : public ReminderEditor {
    Q_OBJECT
public:
    explicit TF_Sjtxgl_Modi(const FormContext& context) : ReminderEditor(context, true) {}
};

} // namespace tarv::shell
