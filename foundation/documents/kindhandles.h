#pragma once
// The kinds the code names, by handle instead of by prefix text: kinds::sale() is the XS entry of
// documentKinds() (kinds.h), found once. A kind is asked for what it is through its fields; a
// handle serves where the code means that one kind and no field says why.
//
//     const DocumentKind* k = kindOfNumber(number);
//     if (k == &kinds::sale()) ...

namespace tarv::foundation {

struct DocumentKind;

namespace kinds {

const DocumentKind& purchaseReceipt(); // CJ
const DocumentKind& purchaseReturn();  // CT
const DocumentKind& purchaseOrder();   // CD
const DocumentKind& sale();            // XS
const DocumentKind& customerReturn();  // XT
const DocumentKind& salesOrder();      // XD
const DocumentKind& salesExchange();   // XH
const DocumentKind& cashReceipt();     // XJ
const DocumentKind& cashPayment();     // XC
const DocumentKind& cashTransfer();    // XZ
const DocumentKind& goodsIn();         // RK
const DocumentKind& goodsOut();        // CK
const DocumentKind& transfer();        // DB
const DocumentKind& overflow();        // BY
const DocumentKind& split();           // CF
const DocumentKind& bundle();          // KB
const DocumentKind& stocktake();       // PD
const DocumentKind& giftExchange();    // DH
const DocumentKind& lending();         // JH

} // namespace kinds

} // namespace tarv::foundation
