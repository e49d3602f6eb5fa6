#include "stock/cfkb.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/services/session.h"
#include "stock/cfkb_page.h"
#include "stock/cfkb_pages.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarv::stock {

TF_Cfkb::TF_Cfkb(const shell::FormContext& c)
    : FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms)
{
    setObjectName(QStringLiteral("TF_Cfkb"));
    setWindowTitle(QStringLiteral("商品拆分捆绑"));
    resize(1180, 720);
    cxPage = ui::named(new QTabWidget(this), "cxPage");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPage);
    split = ui::named(new PartEntryPage(db_, s_, forms_, splitPageKind(), cxPage), "cxTab1");
    bundle = ui::named(new PartEntryPage(db_, s_, forms_, bundlePageKind(), cxPage), "cxTab2");
    cxPage->addTab(split, QStringLiteral("商品拆分"));
    cxPage->addTab(bundle, QStringLiteral("商品捆绑"));
    // A pending document moved onto a page's number takes it: the page goes on under the next.
    const PartPages pages = addPartPages(*cxPage, db_, s_, forms_, [this](const foundation::DocumentKind& k) {
        (&k == &foundation::kinds::split() ? split : bundle)->renew();
    });
    splitPending = pages.splitPending;
    bundlePending = pages.bundlePending;
    splitQuery = pages.splitQuery;
    bundleQuery = pages.bundleQuery;
    for (PartEntryPage* page : {split, bundle}) connect(page, &PartEntryPage::closeRequested, this, &TF_Cfkb::reject);
    // The tab bar keeps no focus an operator could type into: an entry page starts at its goods.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] {
        if (PartEntryPage* page = currentEntry(); page && !page->inPreview()) page->tsp->setFocus();
    });
}

void TF_Cfkb::FormActivate()
{
    closing_ = false;
    // The pages keep the documents being entered: the split page comes to the front.
    cxPage->setCurrentIndex(0);
    split->btnPrev3Click();
    split->tsp->setFocus();
}

PartEntryPage* TF_Cfkb::currentEntry() const
{
    QWidget* page = cxPage->currentWidget();
    if (page == split) return split;
    if (page == bundle) return bundle;
    return nullptr;
}

void TF_Cfkb::keyPressEvent(QKeyEvent* event)
{
    if (PartEntryPage* page = currentEntry(); page && event->key() != Qt::Key_Escape && page->takeKey(event->key())) return;
    if (PartEntryPage* page = currentEntry(); page && event->key() == Qt::Key_Escape && page->takeKey(event->key())) return;
    FormDialog::keyPressEvent(event);
}

void TF_Cfkb::reject()
{
    if (closing_) return;
    for (PartEntryPage* page : {split, bundle})
        if (!page->closeAsked()) return;
    closing_ = true;
    FormDialog::reject();
}

} // namespace tarv::stock
