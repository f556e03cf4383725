#pragma once

#include <QByteArray>
#include <QScrollArea>
#include <memory>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace Poppler {
class Document;
}

namespace app {

// A PDF shown page under page, as poppler draws it: the designer's and the
// explorer's preview of the program's own output.
class TPdfPreview : public QScrollArea {
    Q_OBJECT
public:
    explicit TPdfPreview(QWidget* parent = nullptr);
    ~TPdfPreview() override;

    // Shows the file's bytes; false with poppler's reason when it cannot read
    // them (the pages shown before stay).
    bool ShowPdf(const QByteArray& pdf, QString* error = nullptr);
    int PageCount() const;
    // The text poppler reads on a page (0-based).
    QString PageText(int page) const;
    // How many times a document has been shown.
    int Generation() const { return FGeneration; }

    // Pages are drawn as wide as the view, at this many dots per inch at least and at most.
    static constexpr double kMinDpi = 30.0;
    static constexpr double kMaxDpi = 110.0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Draws the pages for the view's width.
    void DrawPages();

    QWidget* FPages;
    QVBoxLayout* FLayout;
    std::unique_ptr<Poppler::Document> FDocument;
    QTimer* FRedraw;
    int FDrawnWidth = 0;
    int FGeneration = 0;
};

}  // namespace app
