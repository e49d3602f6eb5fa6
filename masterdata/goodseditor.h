#pragma once
// The form both goods editors share: the class panel, every field of the goods, the commission
// and special-price controls, the picture, and the tabs of auxiliary units and extra barcodes.
// 增加商品 and 修改商品 differ only in what they load, what they save and a few controls.

#include "foundation/db/dbo.h"
#include "masterdata/goods.h"
#include "shell/shell.h"

#include <QDialog>

class QDateEdit;
class QTimeEdit;

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QToolButton;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
class GoodsClassTree;
class Grid;
}

namespace tarv::masterdata {

// A special offer's period as stored: "yyyy-MM-dd HH:mm:ss" from a date and a minute picker.
inline constexpr auto periodStampFormat = "yyyy-MM-dd HH:mm:ss";
QString stamp(const QDateEdit& date, const QTimeEdit& time);
// Shows a stored stamp in the two pickers (a date alone at midnight); leaves them for a bad one.
void showStamp(const QString& text, QDateEdit& date, QTimeEdit& time);

class ClassCommands;

class GoodsEditor : public QDialog {
    Q_OBJECT
public:
    enum class Kind { NewGoods, Modification };

    GoodsEditor(const shell::FormContext& c, Kind kind);

    // Buttons and keys.
    void btnSaveClick();
    void btnExitClick();
    void openClassPanel();
    void btnClassOKClick();
    void btnClassExitClick();
    void btnCkCloseClick();
    void btnColorClick();
    void btnPicClick();     // 操作
    void takePhoto();       // 拍照(&X)
    void browsePicture();   // 浏览(&Y)
    void clearPicture();    // 清除(&Z)
    void btnDwAddClick();
    void btnDwModiClick();
    void btnDwDeleClick();
    void btnTmAddClick();
    void btnTmModiClick();
    void btnTmDeleClick();
    bool hasUnitRows() const;
    bool hasBarcodeRows() const;

    // The class the tree shows as current becomes the goods' class (not the root).
    void setGoodsSN();
    // The barcode follows the number when the settings say so.
    void setTm();
    // What the fields hold, as the save reads them.
    GoodsInput input() const;

    QTabWidget* cxPageControl1 = nullptr;
    QWidget* cxTabSheet1 = nullptr;
    QWidget* cxTabSheet2 = nullptr;
    QGroupBox* cxGroupBox1 = nullptr;
    QGroupBox* cxGroupBox2 = nullptr;
    QLineEdit* gc_name = nullptr;
    QPushButton* btnClass = nullptr;
    QLineEdit* g_name = nullptr;
    QLineEdit* gg_name = nullptr;
    QComboBox* comColor = nullptr;
    QPushButton* btnColor = nullptr;
    ui::CurrencyEdit* g_jj = nullptr;
    QLabel* labKc = nullptr;
    ui::CurrencyEdit* g_kc = nullptr;
    QLineEdit* g_bz = nullptr;
    QLineEdit* g_sn = nullptr;
    QLineEdit* g_sptm = nullptr;
    QComboBox* ComDw = nullptr;
    QSpinBox* g_zdkc = nullptr;
    QLineEdit* g_sccs = nullptr;
    QCheckBox* chkBzq = nullptr;
    QSpinBox* g_bzq = nullptr;
    ui::CurrencyEdit* g_sj = nullptr;
    QLabel* labLsj = nullptr;
    ui::CurrencyEdit* g_lsj = nullptr;
    QLabel* labLsjNote = nullptr;
    QLabel* labSj[5] = {};
    ui::CurrencyEdit* g_sj1 = nullptr;
    ui::CurrencyEdit* g_sj2 = nullptr;
    ui::CurrencyEdit* g_sj3 = nullptr;
    ui::CurrencyEdit* g_sj4 = nullptr;
    ui::CurrencyEdit* g_sj5 = nullptr;
    QLabel* labSjNote = nullptr;
    QLabel* labTc = nullptr;
    QComboBox* comTclb = nullptr;
    ui::CurrencyEdit* g_tc = nullptr;
    QLabel* labTcdw = nullptr;
    QCheckBox* chkSameTc = nullptr; // 当前类别采用相同提成, modification only
    QCheckBox* chkCmtx = nullptr;   // 重名提醒
    QCheckBox* chkGdcbj = nullptr;
    ui::CurrencyEdit* g_dzll = nullptr;
    QCheckBox* chkZp = nullptr;
    ui::CurrencyEdit* g_zpjf = nullptr;
    QCheckBox* chkJy = nullptr;
    ui::CurrencyEdit* g_tj = nullptr;
    ui::CurrencyEdit* g_hyj = nullptr;
    QCheckBox* chkTj = nullptr;
    QCheckBox* chkTjqx = nullptr;
    QDateEdit* dateKs = nullptr;
    QTimeEdit* timeKs = nullptr;
    QDateEdit* dateJs = nullptr;
    QTimeEdit* timeJs = nullptr;
    QLabel* imgPic = nullptr;
    QLineEdit* tPicPath = nullptr;
    QToolButton* btnPic = nullptr;
    QLabel* labEwm = nullptr;
    QLineEdit* tEwm = nullptr; // the scan field, new goods only
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

    QFrame* panClass = nullptr;
    ui::GoodsClassTree* tvClass = nullptr;
    QPushButton* btnClassMenu = nullptr;
    QPushButton* btnClassOK = nullptr;
    QPushButton* btnClassExit = nullptr;

    QFrame* panCk = nullptr; // 期初仓库, new goods only
    QComboBox* comCk = nullptr;
    QPushButton* btnCkClose = nullptr;

    QPushButton* btnDwAdd = nullptr;
    QPushButton* btnDwModi = nullptr;
    QPushButton* btnDwDele = nullptr;
    ui::Grid* gridDw = nullptr;
    QPushButton* btnTmAdd = nullptr;
    QPushButton* btnTmModi = nullptr;
    QPushButton* btnTmDele = nullptr;
    ui::Grid* gridTm = nullptr;

signals:
    void goodsSaved(const QString& number);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

    // The set-up both editors begin their activation with; false when the form cannot open.
    bool prepareForm();
    // The fields of a goods, as loaded or copied.
    void showInput(const GoodsInput& in);
    // Empty fields, today's period, the staged rows of the operator gone (new goods).
    void initForm();
    void reloadUnits();
    void reloadBarcodes();
    void showPictureFile(const QString& path);
    QString formCode() const;
    // The number the tabs' dialogs work on in the modification; empty for a new goods.
    QString unitGoodsNo() const;
    // Stores the picture chosen for the saved goods; false when the number cannot name a file.
    // The number the goods' picture file is named by while the dialog is open.
    QString pictureNumber() const;
    bool storePicture(const QString& number);

    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    const foundation::ProgramFolder& folder_;
    const Kind kind_;
    foundation::NamedQuery Q_GoodsDw;
    foundation::NamedQuery Q_GoodsTmp;
    ui::FormActions* actions_ = nullptr;
    ClassCommands* classCommands_ = nullptr;
    QMenu* picMenu_ = nullptr;

    QString classCode_;
    int classCid_ = 0;
    QString tempPicture_; // "qvd.jpg" while a camera photo waits for the number
    std::optional<LoadedGoods> loaded_; // modification: the goods as it was
    QString lastSaved_;
    bool saved_ = false;

private:
    void buildFields();
    void buildClassPanel();
    void buildUnitTab();
    void commissionChanged(int index);
    void specialPriceToggled(bool on);
    void applyDependents();
    void unitChosen(int index);
    void scanEntered();
    void classClicked();
    void placeClassPanel();
    void saveNew();
    void saveModification();
    void editUnit(bool modify);
    void editBarcode(bool modify);
    bool commissionRight() const;
    QString previousUnit_;
};

inline constexpr auto savedTipText = "商品信息已成功保存！\r\n\r\n现在可以继续添加新的商品。";
inline constexpr auto unsafePictureNameText = "商品编号不能作为图片文件名，图片没有保存。";
inline constexpr auto noClassesText = "请添加商品类别！";
inline constexpr auto noWarehousesText = "请添加仓库信息！";
inline constexpr auto pictureNeedsNumberText = "请选择商品类别！";
inline constexpr auto deleteUnitQuestion = "您确定要删除该辅助单位吗！";
inline constexpr auto deleteBarcodeQuestion = "您确定要删除该条码吗！";
inline constexpr auto deletePictureQuestion = "您确定要删除该图片吗？";

} // namespace tarv::masterdata
