#pragma once
// The entry page of a split (商品拆分) or a bundle (商品捆绑): the header goods with its warehouse,
// quantity and cost, the parts each in its own warehouse, the preview of what leaves and enters,
// and the save, as a pending document or audited at once, optionally as the goods' template.
// Both pages are one widget; a PartPageKind says where the bundle differs.
//
// The page keeps its document until it is saved or discarded: leaving the page, the pickers,
// the line dialogs, the template dialog and the previews leave its number and lines alone.

#include "foundation/documents/entry.h"
#include "shell/shell.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QToolButton;

namespace tarv::ui {
class CurrencyEdit;
class Grid;
class GridRow;
class GoodsPanel;
class KeyBox;
class LineEditor;
} // namespace tarv::ui

namespace tarv::stock {

struct PartPageKind;
const PartPageKind& splitPageKind();
const PartPageKind& bundlePageKind();
// The goods the header goods panel lists: a split's those in stock in its warehouse (bound:
// warehouse, number), a bundle's every goods (bound: number); neither a part of the number.
QString partHeaderGoodsStatement(bool split);

class PartEntryPage : public QWidget {
    Q_OBJECT
public:
    PartEntryPage(foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms, const PartPageKind& kind,
                  QWidget* parent = nullptr);
    ~PartEntryPage() override;

    const foundation::DocumentKind& documentKind() const;
    foundation::DocumentEntry& entry() { return *entry_; }
    // A new document of today: the number proposed afresh, the operator's lines left under it
    // back, the boxes as at the start.
    void startNew();
    // The number again after a pending document may have moved onto it.
    void renew();
    bool hasLines() const;
    bool inPreview() const;
    // The header goods chosen; empty: none.
    const QString& headerGoods() const { return headerGoods_; }

    // Closing the window: asks about unsaved lines; false keeps the window open.
    bool closeAsked();

    // The commands, as buttons and keys run them.
    void btnGoodsSeleClick();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnImportClick();
    void btnNext2Click();
    void btnPrev3Click();
    void btnOk3Click();
    void previewDocument(); // 预览单据(&Z)
    // F2, F5, Esc as the page takes them; false: the window's.
    bool takeKey(int key);

    QComboBox* comCk = nullptr;
    QDateEdit* date = nullptr;
    QLabel* gldjh = nullptr;
    ui::KeyBox* tsp = nullptr;
    QToolButton* btnGoods = nullptr;
    ui::CurrencyEdit* tsl = nullptr;
    QCheckBox* chkMb = nullptr;
    QLabel* g_name = nullptr;
    QLabel* gg_name = nullptr;
    QLabel* dw_name = nullptr;
    QLabel* color_name = nullptr;
    QLabel* kc_sl = nullptr;
    QLabel* kc_cbj = nullptr;
    QLabel* zje = nullptr; // 拆分总额 / 捆绑总额
    QWidget* linesPanel = nullptr;
    ui::Grid* lines = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnImport = nullptr;
    QToolButton* btnPrin = nullptr;
    QComboBox* comUser = nullptr;
    ui::KeyBox* tnote = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnExit = nullptr;
    QWidget* previewPanel = nullptr;
    ui::Grid* preview = nullptr;
    QPushButton* btnPrev = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnExit3 = nullptr;
    ui::GoodsPanel* goodsPanel = nullptr;

    // Reads the operator's lines of the number again.
    void openLines();
    // Takes the goods as the page's goods list offers it (the template's goods, a test's).
    void showHeaderGoods(const QString& goods);

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setButtons();
    void headerGoodsChosen(const ui::GridRow& row);
    void headerGoodsTyped();
    void openGoodsPanel();
    void warehouseChanged();
    void quantityChanged();
    // The bundle's cost from its parts: their amounts over its quantity.
    void setKbdZje();
    void clearHeaderGoods();
    void dateChanged();
    void dateLeft();
    void setStep(bool previewing);
    bool previewRefused();
    QString warehouse() const;
    double shownNumber(const QLabel* label) const;
    void showNumber(QLabel* label, double value, bool amount);

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    const PartPageKind& kind_;
    std::unique_ptr<foundation::DocumentEntry> entry_;
    std::unique_ptr<foundation::NamedQuery> linesQuery_;
    std::unique_ptr<foundation::NamedQuery> previewQuery_;
    QLabel* costCaption_ = nullptr;
    QLabel* totalCaption_ = nullptr;
    QString headerGoods_;
    QString lastDate_;
    bool initialising_ = false;
    bool datePending_ = false; // the date box was changed and not yet left
};

} // namespace tarv::stock
