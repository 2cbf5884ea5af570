#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// A history card drawn by one item: its box, the status mark, the flag or globe, the small icons
// and every text. A long list passes many cards by and hands a card that scrolled away the next
// entry; one drawing made again then costs far less than a tree of texts and images laid out
// anew. The software scene graph draws it straight into the window; other scene graphs keep a
// picture of it. Texts are drawn as plain text, cut with an ellipsis where their place ends.
class ConnectionHistoryCardItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The card's values as the history's day blocks give them: statusText, statusColor,
    // statusDot, countryCode, countryName, ip, period, duration, protocol, deviceName.
    Q_PROPERTY(QVariantMap card READ card WRITE setCard NOTIFY cardChanged REQUIRED)
    Q_PROPERTY(QString ipLabel READ ipLabel WRITE setIpLabel NOTIFY lookChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY lookChanged)
    Q_PROPERTY(QFont countryFont READ countryFont WRITE setCountryFont NOTIFY lookChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY lookChanged)
    Q_PROPERTY(QColor labelColor READ labelColor WRITE setLabelColor NOTIFY lookChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY accessibleTextChanged)
public:
    explicit ConnectionHistoryCardItem(QQuickItem* parent = nullptr);

    const QVariantMap& card() const { return m_card; }
    void setCard(const QVariantMap& card);
    const QString& ipLabel() const { return m_ipLabel; }
    void setIpLabel(const QString& label);
    const QFont& font() const { return m_font; }
    void setFont(const QFont& font);
    const QFont& countryFont() const { return m_countryFont; }
    void setCountryFont(const QFont& font);
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);
    const QColor& textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    const QColor& labelColor() const { return m_labelColor; }
    void setLabelColor(const QColor& color);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    // What assistive technology reads for the card: its texts in order, the empty ones left out.
    const QString& accessibleText() const { return m_accessibleText; }

    void paint(QPainter* painter) override;

    struct Drawing;

signals:
    void cardChanged();
    void lookChanged();
    void accessibleTextChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void changed();
    void setLook();
    Drawing compose(double pixelRatio) const;

    QVariantMap m_card;
    QString m_ipLabel;
    QFont m_font;
    QFont m_countryFont;
    QColor m_color;
    QColor m_textColor;
    QColor m_labelColor;
    double m_radius = 0;
    QString m_accessibleText;
};

}  // namespace tavix
