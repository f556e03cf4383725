#include "app/desktop/TPdfPreview.h"

#include <poppler-qt6.h>

#include <QLabel>
#include <QVBoxLayout>

namespace app {

TPdfPreview::TPdfPreview(QWidget* parent) : QScrollArea(parent), FPages(new QWidget), FLayout(new QVBoxLayout(FPages)) {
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
    if (!document || document->isLocked()) {
        if (error) *error = QStringLiteral("o PDF da visualização não pôde ser lido");
        return false;
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    while (QLayoutItem* item = FLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < document->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> page = document->page(i);
        if (!page) continue;
        auto* label = new QLabel(FPages);
        label->setPixmap(QPixmap::fromImage(page->renderToImage(kDpi, kDpi)));
        label->setFrameShape(QFrame::Box);
        FLayout->addWidget(label);
    }
    FDocument = std::move(document);
    ++FGeneration;
    return true;
}

int TPdfPreview::PageCount() const { return FDocument ? FDocument->numPages() : 0; }

QString TPdfPreview::PageText(int page) const {
    if (!FDocument) return {};
    std::unique_ptr<Poppler::Page> p = FDocument->page(page);
    return p ? p->text(QRectF()) : QString();
}

}  // namespace app
