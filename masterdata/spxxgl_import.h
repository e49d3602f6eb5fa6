#pragma once
// The goods import: new goods of one class from the rows of a workbook whose captions name goods
// fields, each with its opening stock in the chosen warehouse.

#include "foundation/imports/imports.h"
#include "foundation/services/session.h"
#include "shell/shell.h"
#include "ui/import/importwizard.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTreeWidgetItem;

namespace tarv::ui {
class GoodsClassTree;
}

namespace tarv::masterdata {

struct GoodsImportSetup {
    QString classCode; // gc_sn
    int classCid = 0;  // gc_cid, the prefix of the class's goods numbers
    QString warehouse; // ck_sn of the opening stock
    bool autoNumber = true;
    bool uniqueNames = false;
};

inline constexpr auto importNoUnitText = "导入失败,单位不能为空!";
inline constexpr auto importNumberTakenText = "导入失败,商品编号已经存在!";
inline constexpr auto importNameTakenText = "导入失败,商品名称已经存在!";
inline constexpr auto importBarcodeTakenText = "导入失败,商品条码已经存在!";

// Writes the goods of one sheet row at a time; the running number follows the class's greatest
// eight-digit number as the rows go in.
class GoodsImporter {
public:
    GoodsImporter(foundation::Db& db, const foundation::Session& s, GoodsImportSetup setup, QHash<QString, int> columns,
                  QHash<QString, QString> captions);

    // Throws ImportRefusal; the caller undoes what a refused row wrote.
    void operator()(const QStringList& cells);

private:
    QString nextNumber();
    void numberUsed(const QString& number);

    foundation::Db& db_;
    const foundation::Session& s_;
    GoodsImportSetup setup_;
    QHash<QString, int> columns_;
    QHash<QString, QString> captions_;
    QString prefix_;
    qint64 next_ = 0;
};

// The row list's label: "[" + number + "]" + the first 64 characters of the trimmed name.
QString goodsImportLabel(const QString& number, const QString& name);

class TF_Spxxgl_Import : public ui::ImportWizard {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Import(const shell::FormContext& c);

    ui::GoodsClassTree* tvClass = nullptr;
    QLabel* labClass = nullptr;
    QComboBox* comCk = nullptr;
    QCheckBox* chkAutoNo = nullptr;
    QCheckBox* chkUniqueName = nullptr;

    void FormActivate();
    void btnStartClick();

protected:
    void showEvent(QShowEvent* event) override;
    void leadingNext(int page) override;
    bool leadingNextAllowed(int page) const override;
    QString nextCaption(int page) const override;
    void rowsStarting() override;
    QString rowLabel(const foundation::ImportCells& cells, int listRow) override;
    foundation::ImportRowWriter rowWriter(const QHash<QString, int>& columns) override;

private:
    void selectNode(QTreeWidgetItem* item);

    shell::FormRegistry& forms_;
    QString classCode_;
    int classCid_ = 0;
    bool leafChosen_ = false;
    qint64 labelNumber_ = 0;
};

} // namespace tarv::masterdata
