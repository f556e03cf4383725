/*
 * Loads PDF bytes with poppler and shows each page it can get as an image label in one scrolled
 * column. ShowPdf replaces the document only after a successful load, then DrawPages rebuilds the
 * labels from it. Resizing restarts a 100 ms single-shot timer, so dragging the window's edge
 * leads to one redraw after it pauses.
 */
#include "app/desktop/TPdfPreview.h"

#include <poppler-qt6.h>

#include <QLabel>
#include <QTimer>
#include <cstdlib>
#include <algorithm>
#include <QVBoxLayout>

namespace app {

TPdfPreview::TPdfPreview(QWidget* parent)
    : QScrollArea(parent), FPages(new QWidget), FLayout(new QVBoxLayout(FPages)), FRedraw(new QTimer(this)) {
    FRedraw->setSingleShot(true);
    FRedraw->setInterval(100);
    connect(FRedraw, &QTimer::timeout, this, &TPdfPreview::DrawPages);
    setObjectName(QStringLiteral("Preview"));
    FLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FLayout->setSpacing(12);
    setWidget(FPages);
    setWidgetResizable(true);
    setBackgroundRole(QPalette::Dark);
}

TPdfPreview::~TPdfPreview() = default;

bool TPdfPreview::ShowPdf(const QByteArray& pdf, QString* error) {
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    // A document that needs a password loads but stays locked, and is refused like unreadable
    // bytes.
    if (!document || document->isLocked()) {
        if (error) *error = QStringLiteral("o PDF da visualização não pôde ser lido");
        return false;
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    FDocument = std::move(document);
    DrawPages();
    // Counts documents only; redraws after a resize leave it unchanged.
    ++FGeneration;
    return true;
}

void TPdfPreview::DrawPages() {
    // takeAt gives up the layout item but not its label, which FPages owns, so both are deleted
    // here.
    while (QLayoutItem* item = FLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!FDocument) return;
    FDrawnWidth = viewport()->width();
    const int room = FDrawnWidth - 2 * FLayout->contentsMargins().left() - 4;
    for (int i = 0; i < FDocument->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> page = FDocument->page(i);
        if (!page) continue;
        // As wide as the view, within readable bounds.
        const double width = page->pageSizeF().width();
        // A page 595 points wide in a room of 778 pixels gets 72 * 778 / 595, about 94 dpi; a room
        // of 978 would give 118 and is held to 110.
        const double dpi = width > 0 && room > 0 ? std::clamp(72.0 * room / width, kMinDpi, kMaxDpi) : kMaxDpi;
        auto* label = new QLabel(FPages);
        label->setPixmap(QPixmap::fromImage(page->renderToImage(dpi, dpi)));
        label->setFrameShape(QFrame::Box);
        FLayout->addWidget(label);
    }
}

void TPdfPreview::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // A change of 8 pixels or less keeps the images already drawn.
    if (FDocument && std::abs(viewport()->width() - FDrawnWidth) > 8) FRedraw->start();
}

int TPdfPreview::PageCount() const { return FDocument ? FDocument->numPages() : 0; }

QString TPdfPreview::PageText(int page) const {
    if (!FDocument) return {};
    std::unique_ptr<Poppler::Page> p = FDocument->page(page);
    // An empty rectangle asks poppler for the whole page's text.
    return p ? p->text(QRectF()) : QString();
}

}  // namespace app
