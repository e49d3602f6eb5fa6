#pragma once
// How a query centre's "整单退货" of one listed document ended.

namespace tarv::ui {

enum class WholeReturn {
    Refused,          // a notice was shown, nothing changed
    Shown,            // the return window was shown with the document's lines and has closed again
    CloseQueryCentre, // the return window waits behind the query centre, which closes now
};

} // namespace tarv::ui
