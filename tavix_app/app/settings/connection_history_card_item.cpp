#include "tavix_app/app/settings/connection_history_card_item.h"

#include "tavix_app/app/common_ui/circle_flags.h"
#include "tavix_app/app/common_ui/svg_image_provider.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tavix {

namespace {

// Insets and lines of the card; the icons of the two last lines sit one pixel below their text.
constexpr double inset = 16;
constexpr double cardHeight = 121;
constexpr double firstLineY = 14;
constexpr double statusY = 15;
constexpr double ipLineY = 42;
constexpr double periodLineY = 67;
constexpr double protocolLineY = 92;
constexpr double iconTextGap = 20;
constexpr double flagSize = 18;
constexpr double iconSize = 14;
// Past this many, a cache starts again empty: the values of a history repeat (statuses,
// countries, protocols, devices, durations), so few are ever dropped.
constexpr qsizetype cacheLimit = 2048;

QString field(const QVariantMap& card, const char* name)
{
    return card.value(QLatin1String(name)).toString();
}

// Texts shaped once for a font and a width, shared by every card. A card's drawing is made
// while the interface thread waits for the scene graph, so one thread uses them at a time.
struct Line {
    QList<QGlyphRun> glyphs;
    double width = 0;    // up to the last glyph
    double advance = 0;  // trailing spaces included
    double ascent = 0;
    double height = 0;
};

Line shapeWhole(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    // Keeps the shaped glyphs past endLayout(); glyphRuns() would shape the text a second time.
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // As the view's own texts lay out: by the font's design metrics, not hinted advances.
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    if (row.isValid()) {
        row.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    Line made;
    if (row.isValid()) {
        made.width = row.naturalTextWidth();
        made.advance = row.horizontalAdvance();
        made.ascent = row.ascent();
        made.height = row.height();
    }
    made.glyphs = layout.glyphRuns();
    return made;
}

// The texts shaped in one font. Cards draw in two fonts: the fonts are told apart by a short
// search, which spares hashing a font (its families and every attribute) on each look-up.
struct FontTexts {
    QFont font;
    QHash<QString, Line> words;
    QHash<std::pair<double, QString>, Line> lines;  // by width to fit, -1 for none
};

FontTexts& textsIn(const QFont& font)
{
    static std::vector<std::unique_ptr<FontTexts>> fonts;
    for (const std::unique_ptr<FontTexts>& texts : fonts) {
        if (texts->font == font) {
            return *texts;
        }
    }
    // Fonts change with the look only; past a few, the old ones are dropped.
    if (fonts.size() >= 8) {
        fonts.clear();
    }
    fonts.push_back(std::make_unique<FontTexts>());
    fonts.back()->font = font;
    return *fonts.back();
}

// Words with their trailing spaces, shaped once each: the history's texts are made of few words
// (days, months, times, units) in ever new orders.
const Line& word(FontTexts& texts, const QString& text)
{
    const auto found = texts.words.constFind(text);
    if (found != texts.words.constEnd()) {
        return *found;
    }
    if (texts.words.size() >= cacheLimit) {
        texts.words.clear();
    }
    return *texts.words.insert(text, shapeWhole(texts.font, text));
}

bool leftToRightOnly(const QString& text)
{
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDF:
        case QChar::DirPDI: return false;
        default: break;
        }
    }
    return true;
}

// A left-to-right text of several words laid out as its words side by side, as one shaping of the
// whole would place them (shaping does not reach across a space). Empty when a word needs
// another font's height or the text can run right to left: those are shaped whole.
std::optional<Line> composeWords(FontTexts& texts, const QString& text)
{
    if (!text.contains(u' ') || !leftToRightOnly(text)) {
        return std::nullopt;
    }
    Line made;
    qsizetype start = 0;
    bool first = true;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u' ', start);
        end = end < 0 ? text.size() : end;
        while (end < text.size() && text[end] == u' ') {
            ++end;
        }
        const Line& piece = word(texts, text.sliced(start, end - start));
        if (first) {
            made.ascent = piece.ascent;
            made.height = piece.height;
            first = false;
        } else if (piece.ascent != made.ascent) {
            return std::nullopt;
        }
        for (const QGlyphRun& run : piece.glyphs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions) {
                position.rx() += made.advance;
            }
            if (!made.glyphs.isEmpty() && made.glyphs.last().rawFont() == run.rawFont()
                && made.glyphs.last().flags() == run.flags()) {
                QGlyphRun& joined = made.glyphs.last();
                joined.setGlyphIndexes(joined.glyphIndexes() + run.glyphIndexes());
                joined.setPositions(joined.positions() + positions);
            } else {
                QGlyphRun moved = run;
                moved.setPositions(positions);
                made.glyphs << moved;
            }
        }
        made.width = made.advance + piece.width;
        made.advance += piece.advance;
        start = end;
    }
    return made;
}

// A text of several words is laid out from its words each time: the words repeat, the text as a
// whole seldom does (a period, a duration), and kept it would crowd out the texts that repeat.
// Texts of one word, and those cut to fit, are shaped once and kept.
Line line(const QFont& font, const QString& text, double width)
{
    FontTexts& texts = textsIn(font);
    std::optional<Line> composed = composeWords(texts, text);
    if (composed && (width < 0 || composed->width <= width)) {
        return *std::move(composed);
    }
    const std::pair<double, QString> key{width, text};
    const auto found = texts.lines.constFind(key);
    if (found != texts.lines.constEnd()) {
        return *found;
    }
    if (texts.lines.size() >= cacheLimit) {
        texts.lines.clear();
    }
    Line made = composed ? *std::move(composed) : shapeWhole(font, text);
    if (width >= 0 && made.width > width) {
        made = shapeWhole(font, QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
    }
    return *texts.lines.insert(key, made);
}

double textWidth(const QFont& font, const QString& text)
{
    return line(font, text, -1).width;
}

// Asset pictures at a size in device pixels, shared by every card. A card only colours a
// picture or cuts it to a circle.
struct PictureKey {
    QString path;
    QRgb color = 0;
    bool colored = false;
    bool circle = false;
    int side = 0;

    bool operator==(const PictureKey&) const = default;
};

size_t qHash(const PictureKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.path, key.color, key.colored, key.circle, key.side);
}

const QImage& picture(const QString& path, const SvgImageProvider::Paint& paint, int side)
{
    static QHash<PictureKey, QImage> pictures;
    const PictureKey key{path, paint.color.isValid() ? paint.color.rgba() : 0, paint.color.isValid(), paint.circle, side};
    const auto found = pictures.constFind(key);
    if (found != pictures.constEnd()) {
        return *found;
    }
    if (pictures.size() >= cacheLimit) {
        pictures.clear();
    }
    return *pictures.insert(key, SvgImageProvider::render(path, paint, QSize(side, side)));
}

// Small shapes drawn once per colour and size in device pixels, shared by every card: a box's
// rounded corners (a 2r square holding a rounded box of radius r, whose quarters are the
// corners) and the status mark (a circle, with a centre dot for a success).
struct ShapeKey {
    int kind = 0;
    QRgb color = 0;
    QRgb dot = 0;
    double size = 0;
    double pixelRatio = 1;

    bool operator==(const ShapeKey&) const = default;
};

size_t qHash(const ShapeKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.kind, key.color, key.dot, key.size, key.pixelRatio);
}

enum ShapeKind { cornersShape = 1, markShape, markWithDotShape };

const QImage& drawnShape(const ShapeKey& key)
{
    static QHash<ShapeKey, QImage> shapes;
    const auto found = shapes.constFind(key);
    if (found != shapes.constEnd()) {
        return *found;
    }
    if (shapes.size() >= cacheLimit) {
        shapes.clear();
    }
    const int side = qCeil(key.size * key.pixelRatio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.scale(key.pixelRatio, key.pixelRatio);
    painter.setBrush(QColor::fromRgba(key.color));
    if (key.kind == cornersShape) {
        painter.drawRoundedRect(QRectF(0, 0, key.size, key.size), key.size / 2, key.size / 2);
    } else {
        painter.drawEllipse(QRectF(0, 0, key.size, key.size));
        if (key.kind == markWithDotShape) {
            painter.setBrush(QColor::fromRgba(key.dot));
            painter.drawEllipse(QRectF(3, 3, 4, 4));
        }
    }
    painter.end();
    return *shapes.insert(key, image);
}

bool whole(double value)
{
    return std::abs(value - std::round(value)) < 1e-6;
}

}  // namespace

// What a card draws, in order, made once for its values, size and look: a picture of the card
// and a card drawn straight into the window replay the same list.
struct ConnectionHistoryCardItem::Drawing {
    struct Step {
        // Glyphs at `at` in `color` within `rect` (their line's box with room for what reaches
        // out of it); without glyphs, `image` over `rect`.
        QPointF at;
        QColor color;
        QList<QGlyphRun> glyphs;
        QRectF rect;
        QImage image;
    };

    QSizeF size;
    double pixelRatio = 1;
    QColor color;
    double radius = 0;
    // The shared corners picture and its radius in device pixels; null where edges fall
    // between pixels and the box is drawn as a path.
    QImage corners;
    int deviceRadius = 0;
    QList<Step> steps;
};

namespace {

// One line of text from `x` with its top at `y`, cut with an ellipsis at `width` (none: whole).
void addLine(ConnectionHistoryCardItem::Drawing& drawing, const QFont& font, const QColor& color, double x, double y,
             const QString& text, double width = -1)
{
    if (text.isEmpty()) {
        return;
    }
    const Line shaped = line(font, text, width);
    const double reach = 4;
    drawing.steps.append({QPointF(x, y), color, shaped.glyphs,
                          QRectF(x - reach, y - reach, shaped.advance + 2 * reach, shaped.height + 2 * reach), {}});
}

void addPicture(ConnectionHistoryCardItem::Drawing& drawing, double x, double y, double size, const QString& path,
                const SvgImageProvider::Paint& paint, double pixelRatio)
{
    const QImage& image = picture(path, paint, qRound(size * pixelRatio));
    if (!image.isNull()) {
        drawing.steps.append({{}, {}, {}, QRectF(x, y, size, size), image});
    }
}

// Fills the box and replays the steps. `overFill`: the painter's picture already holds the box
// colour, so only the corners outside the rounded box are cut; otherwise the box is drawn over
// what lies below.
void replay(QPainter* painter, const ConnectionHistoryCardItem::Drawing& drawing, bool overFill)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    const QRectF box(QPointF(0, 0), drawing.size);
    if (drawing.radius <= 0) {
        if (!overFill) {
            painter->fillRect(box, drawing.color);
        }
    } else if (drawing.corners.isNull()) {
        painter->save();
        if (overFill) {
            painter->setCompositionMode(QPainter::CompositionMode_Source);
            painter->fillRect(box, Qt::transparent);
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        painter->setBrush(drawing.color);
        painter->drawRoundedRect(box, drawing.radius, drawing.radius);
        painter->restore();
    } else if (overFill) {
        // Each corner a quarter of the corners picture, copied over the fill in device pixels.
        const int r = drawing.deviceRadius;
        const int right = qRound(drawing.size.width() * drawing.pixelRatio) - r;
        const int bottom = qRound(drawing.size.height() * drawing.pixelRatio) - r;
        painter->save();
        painter->resetTransform();
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawImage(QPoint(0, 0), drawing.corners, QRect(0, 0, r, r));
        painter->drawImage(QPoint(right, 0), drawing.corners, QRect(r, 0, r, r));
        painter->drawImage(QPoint(0, bottom), drawing.corners, QRect(0, r, r, r));
        painter->drawImage(QPoint(right, bottom), drawing.corners, QRect(r, r, r, r));
        painter->restore();
    } else {
        // The box but its corner squares filled, then each corner a quarter of the corners
        // picture laid over what lies below.
        const double r = drawing.radius;
        const double w = drawing.size.width();
        const double h = drawing.size.height();
        const int d = drawing.deviceRadius;
        painter->fillRect(QRectF(r, 0, w - 2 * r, r), drawing.color);
        painter->fillRect(QRectF(0, r, w, h - 2 * r), drawing.color);
        painter->fillRect(QRectF(r, h - r, w - 2 * r, r), drawing.color);
        painter->drawImage(QRectF(0, 0, r, r), drawing.corners, QRect(0, 0, d, d));
        painter->drawImage(QRectF(w - r, 0, r, r), drawing.corners, QRect(d, 0, d, d));
        painter->drawImage(QRectF(0, h - r, r, r), drawing.corners, QRect(0, d, d, d));
        painter->drawImage(QRectF(w - r, h - r, r, r), drawing.corners, QRect(d, d, d, d));
    }
    // A card at the edge of a list is drawn only where the list shows it.
    const QRectF shown = painter->hasClipping() ? painter->clipBoundingRect() : QRectF();
    for (const ConnectionHistoryCardItem::Drawing::Step& step : drawing.steps) {
        if (!shown.isNull() && !shown.intersects(step.rect)) {
            continue;
        }
        if (step.glyphs.isEmpty()) {
            painter->drawImage(step.rect, step.image);
            continue;
        }
        painter->setPen(step.color);
        for (const QGlyphRun& run : step.glyphs) {
            painter->drawGlyphRun(step.at, run);
        }
    }
}

// Draws a card straight into the window with the painter the software scene graph hands out
// while it renders, where a painted item would keep a picture of its own to fill, draw and
// lay over the window on every frame.
class CardNode final : public QSGRenderNode {
public:
    explicit CardNode(QQuickWindow* window) : m_window(window) {}

    void setDrawing(ConnectionHistoryCardItem::Drawing drawing)
    {
        m_drawing = std::move(drawing);
        markDirty(DirtyMaterial);
    }

    void render(const RenderState* state) override
    {
        auto* painter = static_cast<QPainter*>(
            m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
        if (painter == nullptr) {
            return;
        }
        // The part of the window to draw, in window coordinates: the card within the clips of
        // the items around it (a list's, above all); none when it lies outside them.
        const QRegion* region = state->clipRegion();
        if (region != nullptr && region->isEmpty()) {
            return;
        }
        painter->save();
        if (region != nullptr) {
            painter->setClipRegion(*region, Qt::IntersectClip);
        }
        QTransform transform = matrix()->toTransform();
        if (transform.type() <= QTransform::TxTranslate) {
            // Whole pixels, where a painted item's picture would land.
            transform = QTransform::fromTranslate(qRound(transform.dx()), qRound(transform.dy()));
        }
        painter->setTransform(transform);
        painter->setOpacity(inheritedOpacity());
        replay(painter, m_drawing, false);
        painter->restore();
    }

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return QRectF(QPointF(0, 0), m_drawing.size); }

private:
    QQuickWindow* m_window;
    ConnectionHistoryCardItem::Drawing m_drawing;
};

}  // namespace

ConnectionHistoryCardItem::ConnectionHistoryCardItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitHeight(cardHeight);
}

void ConnectionHistoryCardItem::setCard(const QVariantMap& card)
{
    if (card == m_card) {
        return;
    }
    m_card = card;
    changed();
    emit cardChanged();
}

void ConnectionHistoryCardItem::setIpLabel(const QString& label)
{
    if (label != m_ipLabel) {
        m_ipLabel = label;
        changed();
        emit lookChanged();
    }
}

void ConnectionHistoryCardItem::setFont(const QFont& font)
{
    if (font != m_font) {
        m_font = font;
        setLook();
    }
}

void ConnectionHistoryCardItem::setCountryFont(const QFont& font)
{
    if (font != m_countryFont) {
        m_countryFont = font;
        setLook();
    }
}

void ConnectionHistoryCardItem::setColor(const QColor& color)
{
    if (color != m_color) {
        m_color = color;
        setFillColor(color);
        setLook();
    }
}

void ConnectionHistoryCardItem::setTextColor(const QColor& color)
{
    if (color != m_textColor) {
        m_textColor = color;
        setLook();
    }
}

void ConnectionHistoryCardItem::setLabelColor(const QColor& color)
{
    if (color != m_labelColor) {
        m_labelColor = color;
        setLook();
    }
}

void ConnectionHistoryCardItem::setRadius(double radius)
{
    if (radius != m_radius) {
        m_radius = radius;
        setLook();
    }
}

void ConnectionHistoryCardItem::setLook()
{
    update();
    emit lookChanged();
}

void ConnectionHistoryCardItem::changed()
{
    QStringList parts;
    for (const QString& part : {field(m_card, "statusText"), field(m_card, "countryName"), m_ipLabel + field(m_card, "ip"),
                                field(m_card, "period"), field(m_card, "duration"), field(m_card, "protocol"),
                                field(m_card, "deviceName")}) {
        if (!part.isEmpty()) {
            parts << part;
        }
    }
    const QString accessible = parts.join(QStringLiteral(", "));
    if (accessible != m_accessibleText) {
        m_accessibleText = accessible;
        emit accessibleTextChanged();
    }
    update();
}

ConnectionHistoryCardItem::Drawing ConnectionHistoryCardItem::compose(double pixelRatio) const
{
    Drawing drawing;
    drawing.size = size();
    drawing.pixelRatio = pixelRatio;
    drawing.color = m_color;
    drawing.radius = std::min({m_radius, width() / 2, height() / 2});
    const double deviceRadius = drawing.radius * pixelRatio;
    if (drawing.radius > 0 && whole(width() * pixelRatio) && whole(height() * pixelRatio) && whole(deviceRadius)) {
        drawing.corners = drawnShape({cornersShape, m_color.rgba(), 0, 2 * drawing.radius, pixelRatio});
        drawing.deviceRadius = qRound(deviceRadius);
    }

    // The status mark: a circle in the status colour, with a white centre for a success.
    const QVariant statusColor = m_card.value(QStringLiteral("statusColor"));
    const QColor status = statusColor.isValid() ? statusColor.value<QColor>() : m_labelColor;
    const bool dot = m_card.value(QStringLiteral("statusDot")).toBool();
    drawing.steps.append({{}, {}, {}, QRectF(inset, 18, 10, 10),
                          drawnShape({dot ? markWithDotShape : markShape, status.rgba(), dot ? m_textColor.rgba() : 0, 10, pixelRatio})});
    const QString statusText = field(m_card, "statusText");
    addLine(drawing, m_font, status, 2 * inset, statusY, statusText);

    // The flag of the code, the globe without one; then the country as the backend names it.
    const double flagX = 2 * inset + textWidth(m_font, statusText) + 12;
    const QString code = field(m_card, "countryCode");
    const QString flag = CircleFlags::normalize(code);
    const QString globe = QStringLiteral("assets/desktop_icons/global.svg");
    SvgImageProvider::Paint flagPaint;
    if (code.isEmpty()) {
        flagPaint.color = m_textColor;
        addPicture(drawing, flagX, firstLineY, flagSize, globe, flagPaint, pixelRatio);
    } else if (flag.isEmpty()) {
        addPicture(drawing, flagX, firstLineY, flagSize, globe, flagPaint, pixelRatio);
    } else {
        flagPaint.circle = true;
        addPicture(drawing, flagX, firstLineY, flagSize, CircleFlags::assetPath(flag), flagPaint, pixelRatio);
    }
    const double countryX = flagX + flagSize + 6;
    addLine(drawing, m_countryFont, m_textColor, countryX, firstLineY, field(m_card, "countryName"), width() - inset - countryX);

    // The label grey and the address white, with no separator of our own.
    const double labelWidth = textWidth(m_font, m_ipLabel);
    addLine(drawing, m_font, m_labelColor, inset, ipLineY, m_ipLabel);
    addLine(drawing, m_font, m_textColor, inset + labelWidth, ipLineY, field(m_card, "ip"), width() - 2 * inset - labelWidth);

    // Two lines of two halves, each a small white icon and one line of text.
    const double half = (width() - 2 * inset) / 2;
    const double halfText = half - iconTextGap;
    SvgImageProvider::Paint white;
    white.color = m_textColor;
    const struct {
        double x;
        double y;
        const char* icon;
        const char* text;
    } halves[] = {{inset, periodLineY, "assets/icons/clock.svg", "period"},
                  {inset + half, periodLineY, "assets/icons/clock.svg", "duration"},
                  {inset, protocolLineY, "assets/icons/protocol.svg", "protocol"},
                  {inset + half, protocolLineY, "assets/icons/device.svg", "deviceName"}};
    for (const auto& part : halves) {
        addPicture(drawing, part.x, part.y + 1, iconSize, QLatin1String(part.icon), white, pixelRatio);
        addLine(drawing, m_font, m_textColor, part.x + iconTextGap, part.y, field(m_card, part.text), halfText);
    }
    return drawing;
}

void ConnectionHistoryCardItem::paint(QPainter* painter)
{
    replay(painter, compose(window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0), true);
}

void ConnectionHistoryCardItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        update();
    }
}

QSGNode* ConnectionHistoryCardItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data)
{
    if (window()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software) {
        return QQuickPaintedItem::updatePaintNode(old, data);
    }
    if (width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto* node = old != nullptr ? static_cast<CardNode*>(old) : new CardNode(window());
    node->setDrawing(compose(window()->effectiveDevicePixelRatio()));
    return node;
}

}  // namespace tavix
