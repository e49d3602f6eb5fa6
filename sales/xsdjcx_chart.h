#pragma once
// 日销售统计图 of the sales query centre: the daily sums of the filter as bars or a line, and the
// same per sale date for one goods picked from the goods panel.

#include "foundation/db/dbo.h"
#include "sales/salesquery.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QPushButton;
class QRadioButton;

namespace tarv::foundation {
class Db;
struct Session;
} // namespace tarv::foundation

namespace tarv::shell {
class FormRegistry;
}

namespace tarv::ui {
class Chart;
class Grid;
class KeyBox;
} // namespace tarv::ui

namespace tarv::sales {

class SalesChartPage : public QWidget {
    Q_OBJECT
public:
    SalesChartPage(foundation::Db& db, foundation::Session& s, shell::FormRegistry& forms, QWidget* parent);
    ~SalesChartPage() override;

    // The view's search: the daily chart of the filter; the goods key is cleared and the goods
    // list opened.
    void search(const SalesQueryFilter& f);
    // Back to the centre's opening state: "销售总数量" as bars.
    void resetControls();
    // Draws the open chart rows again with the chosen value and kind.
    void setChartValue();

    // While the goods panel shows, the centre passes F5 and Esc on to these.
    bool goodsPanelShown() const;
    void btnGoodsClick();
    void btnKhOKClick();
    void btnKhExitClick();
    void closeQueries(); // the centre's closing

    // Rows of the chart now (ls_xsrq, xssl, xsje, xslr, gsn).
    const foundation::NamedQuery& chartRows() const { return Q_ChartXsdjcs; }
    const foundation::NamedQuery& goodsRows() const { return Q_GoodsCX; }

    QComboBox* comNr = nullptr;
    QRadioButton* rQxt = nullptr;
    QRadioButton* rZxt = nullptr;
    ui::KeyBox* tTjtKey = nullptr;
    QPushButton* btnGoods = nullptr;
    QFrame* RzPanel_Goods = nullptr;
    ui::Grid* cxGrid6View = nullptr; // Q_GoodsCX
    QPushButton* btnKhOK = nullptr;
    QPushButton* btnKhExit = nullptr;
    ui::Chart* chart = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void openGoods();
    void filterGoods(const QString& text);
    void placeGoodsPanel();

    foundation::Session& session_;
    foundation::NamedQuery Q_ChartXsdjcs;
    foundation::NamedQuery Q_GoodsCX;
    SalesQueryFilter filter_;
};

} // namespace tarv::sales
