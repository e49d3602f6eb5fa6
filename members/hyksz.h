/*
 * Dialogs for maintaining the member card settings, built as a chain in which a list form opens a
 * small editor for one record. The caller hands an editor its key through a setter (setScheme,
 * setRule, setGoods) and the editor reports back through its formKey or formMode. A scheme editor
 * that closes with "zs" leads on to the gift rules, which have their own list and editor. Add and
 * modify variants share a base class and differ in a few overrides or a flag. The dialogs hold the
 * database and session by reference, so both must outlive them.
 */
#pragma once
// 会员卡设置 with its dialogs: the card types (优惠方式设置) and, for the 充值赠送 type, the top-up
// gift rules (会员充值赠送设置); the member levels; the points rules; the goods that earn points
// per piece (特殊商品积分). The writes are those of cardrules.h.

#include "foundation/db/dbo.h"
#include "shell/formregistry.h"
#include "ui/formkit.h"

// Only pointers to these types are used below, so forward declarations are enough; code that calls
// into a widget needs its full header.
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QWidget;

namespace tarv::ui {
class CurrencyEdit;
class DateEdit;
class FormActions;
class GoodsClassPanel;
class Grid;
}

namespace tarv::members {

class TF_Hyksz : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Hyksz(const shell::FormContext& c);
    ~TF_Hyksz() override;

    void FormActivate() override;
    // These handlers are plain member functions, not declared slots, so they must be connected by
    // function pointer or lambda; the string-based SLOT() form would not find them.
    void btnAdd1Click();
    void btnModi1Click();
    void btnDele1Click();
    void btnAdd2Click();
    void btnModi2Click();
    void btnDele2Click();
    void btnExit2Click();
    void btnSave1Click();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();

    bool hasSchemes() const;
    bool hasLevels() const;
    bool hasSpecialGoods() const;
    bool hasGoods() const;

    // Widget pointers start null and may be used only once the page that holds them has been
    // built.
    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;
    QWidget* cxTab2 = nullptr;
    ui::Grid* cxGrid1View = nullptr;
    QPushButton* btnAdd1 = nullptr;
    QPushButton* btnModi1 = nullptr;
    QPushButton* btnDele1 = nullptr;
    ui::Grid* cxGridView = nullptr;
    QPushButton* btnAdd2 = nullptr;
    QPushButton* btnModi2 = nullptr;
    QPushButton* btnDele2 = nullptr;
    QPushButton* btnExit2 = nullptr;

    QComboBox* comJfgz = nullptr;
    ui::CurrencyEdit* tmfje = nullptr;
    // A QSpinBox holds whole numbers and clamps to its range, 0 to 99 by default: setting 365
    // gives 99 unless the maximum has been raised first.
    QSpinBox* tdbjf = nullptr;
    ui::DateEdit* tdate1 = nullptr;
    ui::DateEdit* tdate2 = nullptr;
    QComboBox* comSR = nullptr;
    QSpinBox* tqhts = nullptr;
    QSpinBox* tjfbs = nullptr;
    QCheckBox* chkYelj = nullptr;
    QComboBox* comHyr = nullptr;
    QComboBox* comMy1 = nullptr;
    QComboBox* comMy2 = nullptr;
    ui::DateEdit* thyr1 = nullptr;
    ui::DateEdit* thyr2 = nullptr;
    QDoubleSpinBox* tzk = nullptr;
    QPushButton* btnSave1 = nullptr;

    ui::Grid* cxGrid2View = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDele = nullptr;
    QLineEdit* tname = nullptr;
    ui::GoodsClassPanel* RzPanel_Class = nullptr;
    ui::Grid* cxGridGoods1View = nullptr;
    QPushButton* btnAdd = nullptr;

protected:
    // Qt also delivers this when the window is minimised, not just when it closes. Destroying a
    // visible form does not reach this override, because the derived part is gone by the time the
    // base destructor runs.
    void hideEvent(QHideEvent* event) override;

private:
    void buildCardPage();
    void buildGoodsPage();
    void loadPointsRules();
    void reopenSchemes();
    void reopenLevels();
    void reopenGoods();
    void classChosen();
    // Opens the gift rules when the scheme dialog asked for them.
    void afterSchemeDialog();
    // goodsNo and classAllowed mirror the arguments of SpecialGoodsDialog::setGoods; formClass
    // selects the add or the modify variant.
    void specialDialog(const char* formClass, const QString& goodsNo, bool classAllowed);

    shell::FormRegistry& forms_;
    // Members are initialised in declaration order, so keep this reference above the queries: a
    // query initialiser that uses db_ needs it bound already.
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Hyyh;
    foundation::NamedQuery Q_Hyfl;
    foundation::NamedQuery Q_Tssp;
    foundation::NamedQuery Q_Goods1;
    QString classSn_;
    ui::FormActions* actions_ = nullptr;
};

// 优惠方式设置: TF_Hyyh_Add appends a card type; TF_Hyyh_Modi changes the one set by setScheme,
// its kind fixed. formKey "zs" on closing: the gift rules are to be edited next.
class SchemeDialog : public ui::FormDialog {
    Q_OBJECT
public:
    // The subclass passes its object name and caption as arguments because a virtual call made in
    // this constructor could not reach the subclass.
    SchemeDialog(const shell::FormContext& c, const char* objectName, const char* nameCaption);

    void btnSaveClick();
    void btnCzzsClick();
    void btnExitClick();

    QLineEdit* tname = nullptr;
    QComboBox* comZl = nullptr;
    QWidget* RzPanel1 = nullptr;
    ui::CurrencyEdit* tyh1 = nullptr;
    QWidget* RzPanel2 = nullptr;
    QLineEdit* tyh2 = nullptr;
    QLineEdit* tyh3 = nullptr;
    QWidget* RzPanel4 = nullptr;
    QPushButton* btnCzzs = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    // Being pure virtual, this must not be called from the base constructor or destructor; the add
    // and modify classes each supply their own write.
    virtual void save() = 0;
    void showKind(int kind);
    void done(bool toGiftRules);

    foundation::Db& db_;
    foundation::Session& s_;
    QStackedWidget* kindPanels_ = nullptr;
    // The 充值赠送 type exists already (add) or is the one being changed (modi).
    bool giftScheme_ = false;
    bool filling_ = false;
    ui::FormActions* actions_ = nullptr;
};

class TF_Hyyh_Add : public SchemeDialog {
    Q_OBJECT
public:
    explicit TF_Hyyh_Add(const shell::FormContext& c);
    void FormActivate() override;
    // A combo box emits currentIndexChanged for changes made by code as well as by the user, so
    // filling comZl can trigger a handler connected to that signal.
    void comZlChange();

protected:
    void save() override;
};

class TF_Hyyh_Modi : public SchemeDialog {
    Q_OBJECT
public:
    explicit TF_Hyyh_Modi(const shell::FormContext& c);
    // Stores the number and nothing else, so calling it on a form already filled does not refresh
    // the fields.
    void setScheme(const QString& schemeNo) { schemeNo_ = schemeNo; }
    void FormActivate() override;

protected:
    void save() override;

private:
    QString schemeNo_;
};

// 会员充值赠送设置.
class TF_Hyzs : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Hyzs(const shell::FormContext& c);
    ~TF_Hyzs() override;
    void FormActivate() override;
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnExportClick();
    void btnExitClick();
    bool hasRules() const;

    ui::Grid* cxGrid22View = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void reopen();
    // The arguments correspond to what TF_Hyzs_Sele takes: "add" or "modi" as the mode, and the
    // rule number for setRule.
    void rule(const char* mode, const QString& ruleNo);

    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_GhsDJ;
    ui::FormActions* actions_ = nullptr;
};

// 充值赠送设置: formMode "add" or "modi" (the rule set by setRule).
class TF_Hyzs_Sele : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Hyzs_Sele(const shell::FormContext& c);
    // Matters in "modi" mode, where it picks the rule to change; until it is called the number is
    // empty.
    void setRule(const QString& ruleNo) { ruleNo_ = ruleNo; }
    void FormActivate() override;
    void btnOKClick();
    void btnExitClick();

    ui::CurrencyEdit* hs_czje = nullptr;
    ui::CurrencyEdit* hs_zsje = nullptr;
    QComboBox* comZsfs = nullptr;
    ui::CurrencyEdit* hs_myje = nullptr;
    QWidget* myjePanel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    QString ruleNo_;
    ui::FormActions* actions_ = nullptr;
};

// 特殊商品积分: the goods set by setGoods earns tjf points a piece, or its whole class does.
// formMode "1" once saved.
class SpecialGoodsDialog : public ui::FormDialog {
    Q_OBJECT
public:
    SpecialGoodsDialog(const shell::FormContext& c, const char* objectName);
    // Without this call goodsNo_ stays empty and classAllowed_ stays false. One goods number is
    // passed even when its whole class is to earn the points.
    void setGoods(const QString& goodsNo, bool classAllowed);
    void FormActivate() override;
    void btnOKClick();
    void btnExitClick();

    QLabel* g_sn = nullptr;
    QLabel* g_name = nullptr;
    QLabel* gg_name = nullptr;
    QLabel* dw_name = nullptr;
    QLabel* g_sccs = nullptr;
    QLabel* color_name = nullptr;
    QLabel* g_kc = nullptr;
    QLabel* g_bz = nullptr;
    // Accepts fractions, rounded to the configured decimals. Qt's defaults are two decimals and a
    // maximum of 99.99, so 120 would become 99.99 unless the range is widened.
    QDoubleSpinBox* tjf = nullptr;
    QCheckBox* chkClass = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    foundation::Db& db_;
    foundation::Session& s_;
    QString goodsNo_;
    bool classAllowed_ = false;
    bool startAtZero_ = true;
    ui::FormActions* actions_ = nullptr;
};

// Keeps startAtZero_ at its default of true; the object name is all it adds to the base.
class TF_Hyksz_Add : public SpecialGoodsDialog {
    Q_OBJECT
public:
    explicit TF_Hyksz_Add(const shell::FormContext& c) : SpecialGoodsDialog(c, "TF_Hyksz_Add") {}
};

class TF_Hyksz_Modi : public SpecialGoodsDialog {
    Q_OBJECT
public:
    // The flag is cleared after the base constructor has finished, so code in that constructor
    // still sees true; only later steps, such as activation, can depend on false.
    explicit TF_Hyksz_Modi(const shell::FormContext& c) : SpecialGoodsDialog(c, "TF_Hyksz_Modi") { startAtZero_ = false; }
};

} // namespace tarv::members
