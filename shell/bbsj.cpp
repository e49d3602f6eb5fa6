/*
 * Offers one button per print template and opens the report designer on the chosen one. A click
 * passes the template's name to design, which builds two layout paths, collects through
 * designerSources what those layouts print, and calls the replaceable designer callback. Uses
 * gathers variables and dataset fields from the placeholders in a layout's bands and objects. The
 * same collection then feeds the filler that the designer's preview runs, so the names offered and
 * the names filled with samples agree.
 */
#include "shell/bbsj.h"

#include "foundation/db/programfolder.h"
#include "platform/report/report.h"
#include "platform/report/template.h"
#include "ui/formactions.h"
#include "ui/report.h"

#include <QDir>
#include <QGridLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>

#include <memory>
#include <stdexcept>

namespace tarv::shell {

namespace {

// Table order is grid order. The last field names the layout file, so "cgjh" opens
// report/cgjh.rpt.json. An entry marked true at the end still gets its button and click handler,
// but the button is hidden and takes no cell.
const std::vector<ReportTemplateButton> buttons = {
    {"btnCgjh", "采购进货单", "cgjh"},
    {"btnCgjh2", "采购进货单(无进价)", "cgjh2"},
    {"btnCgth", "采购退货单", "cgth"},
    {"btnCgth2", "采购退货单(无进价)", "cgth2"},
    {"btnCgd", "采购订单", "cgd"},
    {"btnCgd2", "采购订单(无进价)", "cgd2"},
    {"btnSprk", "商品入库单", "cgrk"},
    {"btnJthmxb", "进退货明细表", "jthmxb"},
    {"btnGhsdzd", "供货商对帐单", "ghsdzd"},
    {"btnSpxs", "销售单", "spxs"},
    {"btnSpxs2", "销售单(含零售价)", "spxs2"},
    {"btnSpxs4", "销售单(不含售价)", "spxs4"},
    {"btnXsth", "销售退货单", "xsth"},
    {"btnXsth2", "销售退货单(含零售价)", "xsth2"},
    {"btnXsth4", "销售退货单(不含售价)", "xsth4"},
    {"btnXshh", "销售换货单", "xshh"},
    {"btnXsd", "销售订单", "xsd"},
    {"btnXsd2", "销售订单(不含售价)", "xsd2"},
    {"btnSpck", "商品出库单", "spck"},
    {"btnXsthmxb", "销售退货明细表", "xsthmxb"},
    {"btnKhdzd", "客户对帐单", "khdzd"},
    {"btnKhdzmxb", "客户对帐明细表", "khdzmxb"},
    {"btnKcdb", "库存调拨单", "kcdbd"},
    {"btnKcdb2", "库存调拨单(预设售价)", "kcdbd2"},
    {"btnKcpdd", "库存盘点单", "kcpdd"},
    {"btnKccx", "库存查询表", "kccx"},
    {"btnCfd", "商品拆分单", "cfd"},
    {"btnCfd2", "商品拆分单(无进价)", "cfd2"},
    {"btnKbd", "商品捆绑单", "kbd"},
    {"btnKbd2", "商品捆绑单(无进价)", "kbd2"},
    {"btnBsd", "商品报损报溢单", "bsby"},
    {"btnByd", "商品报损报溢单(无进价)", "bsby2"},
    {"btnYskmxb", "应收款明细表", "yskmxb"},
    {"btnYfkmxb", "应付款明细表", "yfkmxb"},
    {"btnYsyfSkd", "客户收款单", "ysyfskd"},
    {"btnYsyfFkd", "供货商付款单", "ysyffkd"},
    {"btnYsyfYsk", "客户欠款单", "ysyfysk"},
    {"btnYsyfYfk", "欠款单", "ysyfyfk"},
    {"btnFpxs", "销售发票明细表", "fpxsmxb"},
    {"btnFpcg", "进货发票明细表", "fpcgmxb"},
    {"btnFyd", "费用、收入单", "fyd"},
    {"btnXjyhd", "现金银行出入款单", "xjyhd"},
    {"btnPosxp", "POS小票", "posxp"},
    {"btnPosxp58", "POS小票(58)", "posxp58"},
    {"btnJbxp", "POS交班小票", "jbxp"},
    {"btnJbxp58", "POS交班小票(58)", "jbxp58"},
    {"btnSyymx", "POS收银员明细", "possyymx"},
    {"btnSyymx58", "POS收银员明细58)", "possyymx58"},
    {"btnPosxsd", "POS销售退货单", "posxsd"},
    {"btnHyxf", "会员充值单", "hyxf"},
    {"btnKhjh", "客户借货单", "khjh"},
    {"btnKhjhdjb", "客户借货单据表", "khjhdjb"},
    {"btnKhjhmxb", "客户借货明细表", "khjhmxb"},
    {"btnSpbq", "商品标价签", "goodsprice"},
    {"btnGhsfk", "供货商付款单", "ghsfukuan", true},
    {"btnKhfk", "客户付款单", "khsk", true},
};

const std::vector<ui::FormAction<TF_Bbsj>> bbsjActions = {
    {.keys = {Qt::Key_Escape}, .run = &TF_Bbsj::btnExitClick},
};

constexpr int buttonColumns = 6;
constexpr int sampleRows = 12;

// What a name is printed as, so its made-up value looks the part.
struct NameUse {
    // Exactly as written in the placeholder, case included, since note compares it that way.
    QString name;
    bool numeric = false; // printed under a number pattern
    bool code = false;    // printed as a barcode
};

struct DatasetUse {
    QString name;
    std::vector<NameUse> fields;
};

// What a set of layouts prints, without duplicates and in order of first use. Lists are searched
// from the front, which keeps that order for the designer.
struct Uses {
    std::vector<NameUse> variables;
    std::vector<DatasetUse> datasets;

    // Flags only ever turn on. A field printed once plainly and once under a number pattern ends
    // up numeric, whichever came first.
    static void note(std::vector<NameUse>& list, const QString& name, bool numeric, bool code)
    {
        for (NameUse& u : list)
            if (u.name == name) {
                u.numeric = u.numeric || numeric;
                u.code = u.code || code;
                return;
            }
        list.push_back({name, numeric, code});
    }
    // Finds or creates the entry. The reference points into the vector, so it must be used before
    // another dataset is added, which may move the entries.
    DatasetUse& dataset(const QString& name)
    {
        for (DatasetUse& d : datasets)
            if (d.name == name) return d;
        datasets.push_back({name, {}});
        return datasets.back();
    }
    // Sorts each bracketed name in a text. "[SUM(d.amount)]" gives dataset d with numeric field
    // amount, "[COUNT(d)]" only dataset d, "[d.amount]" a field with the caller's flags, "[Page]"
    // nothing, and "[title]" a variable.
    void placeholders(const QString& text, bool numeric, bool code)
    {
        static const QRegularExpression placeholder(QStringLiteral("\\[([^\\[\\]]+)\\]"));
        static const QRegularExpression aggregate(QStringLiteral("^(?:SUM|COUNT)\\((\\w+)(?:\\.(\\w+))?\\)$"));
        static const QStringList builtIns = {QStringLiteral("Page"), QStringLiteral("TotalPages"), QStringLiteral("Date"),
                                             QStringLiteral("Time"), QStringLiteral("Line")};
        for (const QRegularExpressionMatch& m : placeholder.globalMatch(text)) {
            const QString name = m.captured(1).trimmed();
            // Must be tested before the dot: "SUM(d.amount)" also contains one and would be split
            // into "SUM(d" and "amount)".
            if (const QRegularExpressionMatch a = aggregate.match(name); a.hasMatch()) {
                DatasetUse& d = dataset(a.captured(1));
                // An aggregated field is numeric even when the text around it has no pattern.
                if (!a.captured(2).isEmpty()) note(d.fields, a.captured(2), true, false);
            } else if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot > 0) {
                // The first dot divides: "a.b.c" is field "b.c" of dataset a. A name starting with
                // a dot does not get here and counts as a variable.
                note(dataset(name.left(dot)).fields, name.mid(dot + 1), numeric, code);
            } else if (!builtIns.contains(name)) {
                note(variables, name, numeric, false);
            }
        }
    }
    // A band's dataset is registered even if none of its fields is printed. Group expressions are
    // scanned too, as they can name fields that appear in no object.
    void read(const platform::report::Template& t)
    {
        using Type = platform::report::Object::Type;
        for (const platform::report::Band& b : t.bands) {
            if (!b.dataset.isEmpty()) dataset(b.dataset);
            placeholders(b.group, false, false);
            for (const platform::report::Object& o : b.objects) {
                // One pattern applies to the whole object, so it marks every placeholder in that
                // text as numeric.
                if (o.type == Type::Text || o.type == Type::Barcode)
                    placeholders(o.text, !o.pattern.isEmpty(), o.type == Type::Barcode);
                if (o.type == Type::Picture) placeholders(o.field, false, false);
            }
        }
    }
};

// The first matching rule wins: code, then number, then date by name ending, then labelled text.
// Numbers differ by row so that columns look real: row 0 gives 12.5, row 1 gives 25 + 0.3 = 25.3,
// row 11 gives 150 + 3.3 = 153.3.
QVariant sampleValue(const NameUse& u, int row)
{
    if (u.code) return QStringLiteral("6901234567892");
    if (u.numeric) return qRound((12.5 * (row + 1) + row * 0.3) * 100) / 100.0;
    static const QStringList dateEndings = {QStringLiteral("rq"), QStringLiteral("Date"), QStringLiteral("date1"),
                                            QStringLiteral("date2"), QStringLiteral("time"), QStringLiteral("kdrq")};
    // The comparison is case-sensitive: "startDate" gets the date, "startdate" falls through to
    // the text sample.
    for (const QString& e : dateEndings)
        if (u.name.endsWith(e)) return QStringLiteral("2025-06-18");
    return QStringLiteral("示例") + u.name;
}

} // namespace

const std::vector<ReportTemplateButton>& reportTemplateButtons()
{
    return buttons;
}

platform::report::DesignerSources designerSources(const QStringList& templatePaths)
{
    Uses uses;
    // Registered before any layout is read, so it comes first and is present even if every path
    // fails to load.
    uses.dataset(QStringLiteral("frxDBDataset1"));
    // Names are the union over all paths. Loading finishes before read starts, so a layout that
    // throws leaves the names gathered from the others untouched.
    for (const QString& path : templatePaths) {
        try {
            uses.read(platform::report::loadTemplate(path));
        } catch (const std::runtime_error&) {
            // A damaged layout offers no names; the designer reports it when it opens the file.
        }
    }

    platform::report::DesignerSources out;
    for (const NameUse& v : uses.variables) out.variables << v.name;
    for (const DatasetUse& d : uses.datasets) {
        QStringList fields;
        for (const NameUse& f : d.fields) fields << f.name;
        out.datasets.emplace_back(d.name, fields);
    }
    // The models live as long as the filler, which the designer keeps while it is open.
    auto models = std::make_shared<std::vector<std::unique_ptr<QStandardItemModel>>>();
    // Captured by value, because the filler runs after this function has returned. Copies of the
    // filler share one model list through the shared pointer.
    out.sample = [uses, models](platform::report::Report& r) {
        // Variables have no rows, so they take the sample of row 0 as text: a numeric one becomes
        // "12.5".
        for (const NameUse& v : uses.variables) r.setVariable(v.name, sampleValue(v, 0).toString());
        // Every run rebuilds the models, which destroys those of the run before.
        models->clear();
        for (const DatasetUse& d : uses.datasets) {
            auto model = std::make_unique<QStandardItemModel>(sampleRows, static_cast<int>(d.fields.size()));
            for (int c = 0; c < static_cast<int>(d.fields.size()); ++c) {
                // The header text is where the model records which field a column holds.
                model->setHorizontalHeaderItem(c, new QStandardItem(d.fields[c].name));
                for (int row = 0; row < sampleRows; ++row) {
                    auto* item = new QStandardItem;
                    // Stored as a variant, so a numeric sample stays a number and is not turned
                    // into text.
                    item->setData(sampleValue(d.fields[c], row), Qt::DisplayRole);
                    model->setItem(row, c, item);
                }
            }
            r.setDataset(d.name, model.get());
            // The report was given a bare pointer while ownership goes to the list. Moving the
            // unique_ptr does not move the model, so that pointer stays valid.
            models->push_back(std::move(model));
        }
    };
    return out;
}

// Builds the buttons from the table and sets the default designer callback. The program folder is
// held by reference and must outlive the dialog.
TF_Bbsj::TF_Bbsj(const FormContext& c)
    : QDialog(c.parent), folder_(c.dm.folder())
{
    setObjectName(QStringLiteral("TF_Bbsj"));
    setWindowTitle(QStringLiteral("报表设计"));

    auto* layout = new QGridLayout(this);
    // Counts visible buttons only, so a hidden one leaves no gap. With six columns, btnJthmxb at
    // placed = 7 lands in row 1, column 1, both counted from 0.
    int placed = 0;
    for (const ReportTemplateButton& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.control));
        // Enter on the focused button opens its template, as a click does.
        button->setAutoDefault(true);
        button->setMinimumSize(150, 34);
        // The lambda owns a copy of the name, since it runs long after the loop.
        connect(button, &QPushButton::clicked, this, [this, name = QString::fromLatin1(b.name)] { design(name); });
        if (b.hidden) {
            button->hide();
            continue;
        }
        layout->addWidget(button, placed / buttonColumns, placed % buttonColumns);
        ++placed;
    }

    // Held in a member so that it can be replaced after construction; design reaches the designer
    // through it alone.
    designer = [this](const QString& path, const platform::report::DesignerSources& sources) {
        // The preview inside the designer shows numbers by the program's own patterns.
        ui::useReportLayer();
        platform::report::designTemplate(this, path, sources);
    };
    new ui::FormActions(*this, bbsjActions);
}

// Opens the file in the program folder; the shipped layout is read for its names only. It goes
// first in the list, so its names lead and the current layout adds what it has beyond them.
// Without a shipped folder the current layout is the sole source.
void TF_Bbsj::design(const QString& name)
{
    const QString file = QStringLiteral("report/") + name + QStringLiteral(".rpt.json");
    const QString path = folder_.file(file);
    QStringList layouts;
    // The layout the program ships names everything the template is printed with, even what the
    // user has since taken off the page.
    if (const QString shipped = foundation::builtInAssetsDir(); !shipped.isEmpty()) layouts << QDir(shipped).filePath(file);
    layouts << path;
    designer(path, designerSources(layouts));
}

// Opens a template's designer from elsewhere in the program, through the registry's form. Nothing
// happens when the registry returns no form.
void designReportTemplate(FormRegistry& forms, const QString& name)
{
    if (auto* designer = forms.form<TF_Bbsj>(QStringLiteral("TF_Bbsj"))) designer->design(name);
}

void TF_Bbsj::btnExitClick()
{
    reject();
}

} // namespace tarv::shell
