#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavix {

class InkWellItem;

// The frame of the kit's card row (CustomCardWidget): it lays out the row's parts (left slot,
// title column, right part) in one pass in C++, where the row's QML had a binding for each
// position and size of each part; a list holds many rows. The parts are the QML file's items
// named "card_left_slot", "card_title_column" and "card_right_part" (with their own named
// children), found once the row is complete. A focus scope, as the row was.
// The parts only some rows use (the left box, the right text, the right icon's tap area, the
// disabled layer: CardLeftBox, CardRightText, an InkWellItem, CardDisabledLayer) are made the
// first time the row needs them, instead of a loader standing ready in every row; once made, they
// stay and hide while unused. The right icon's tap area is made and kept up to date here, without
// QML: a list of server rows has one in every row.
class CardRowItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double contentPaddingLeft READ contentPaddingLeft WRITE setContentPaddingLeft NOTIFY contentPaddingLeftChanged)
    Q_PROPERTY(double contentPaddingTop READ contentPaddingTop WRITE setContentPaddingTop NOTIFY contentPaddingTopChanged)
    Q_PROPERTY(double contentPaddingRight READ contentPaddingRight WRITE setContentPaddingRight NOTIFY contentPaddingRightChanged)
    Q_PROPERTY(double contentPaddingBottom READ contentPaddingBottom WRITE setContentPaddingBottom NOTIFY contentPaddingBottomChanged)
    // The frame's width: 1 when the card has a border colour (even a transparent one), else 0.
    Q_PROPERTY(double inset READ inset WRITE setInset NOTIFY insetChanged)
    Q_PROPERTY(bool hasLeft READ hasLeft WRITE setHasLeft NOTIFY hasLeftChanged)
    Q_PROPERTY(double leftPadding READ leftPadding WRITE setLeftPadding NOTIFY leftPaddingChanged)
    Q_PROPERTY(QQuickItem* leftWidget READ leftWidget WRITE setLeftWidget NOTIFY leftWidgetChanged)
    Q_PROPERTY(bool hasFlag READ hasFlag WRITE setHasFlag NOTIFY hasFlagChanged)
    Q_PROPERTY(double flagSize READ flagSize WRITE setFlagSize NOTIFY flagSizeChanged)
    Q_PROPERTY(QQuickItem* belowTitle READ belowTitle WRITE setBelowTitle NOTIFY belowTitleChanged)
    Q_PROPERTY(QQuickItem* trailing READ trailing WRITE setTrailing NOTIFY trailingChanged)
    Q_PROPERTY(QQuickItem* extra READ extra WRITE setExtra NOTIFY extraChanged)
    Q_PROPERTY(double extraGap READ extraGap WRITE setExtraGap NOTIFY extraGapChanged)
    Q_PROPERTY(QString rightIconPath READ rightIconPath WRITE setRightIconPath NOTIFY rightIconPathChanged)
    Q_PROPERTY(double rightIconWidth READ rightIconWidth WRITE setRightIconWidth NOTIFY rightIconWidthChanged)
    Q_PROPERTY(double rightIconHeight READ rightIconHeight WRITE setRightIconHeight NOTIFY rightIconHeightChanged)
    Q_PROPERTY(bool reserveRightIconSpace READ reserveRightIconSpace WRITE setReserveRightIconSpace NOTIFY reserveRightIconSpaceChanged)
    Q_PROPERTY(double rightGap READ rightGap WRITE setRightGap NOTIFY rightGapChanged)
    Q_PROPERTY(bool isDisabledCard READ isDisabledCard WRITE setIsDisabledCard NOTIFY isDisabledCardChanged)
    Q_PROPERTY(QString rightText READ rightText WRITE setRightText NOTIFY rightTextChanged)
    Q_PROPERTY(bool rightIconTappable READ rightIconTappable WRITE setRightIconTappable NOTIFY rightIconTappableChanged)
    // What the tappable right icon's action is called.
    Q_PROPERTY(QString rightIconAccessibleName READ rightIconAccessibleName WRITE setRightIconAccessibleName NOTIFY rightIconAccessibleNameChanged)
    // Reached by Tab; the rows of a list leave that to the list and take the focus from it.
    Q_PROPERTY(bool tabStop READ tabStop WRITE setTabStop NOTIFY tabStopChanged)

public:
    explicit CardRowItem(QQuickItem* parent = nullptr);
    ~CardRowItem() override;

    double contentPaddingLeft() const { return m_contentPaddingLeft; }
    void setContentPaddingLeft(double value) { assign(m_contentPaddingLeft, value, &CardRowItem::contentPaddingLeftChanged); }
    double contentPaddingTop() const { return m_contentPaddingTop; }
    void setContentPaddingTop(double value) { assign(m_contentPaddingTop, value, &CardRowItem::contentPaddingTopChanged); }
    double contentPaddingRight() const { return m_contentPaddingRight; }
    void setContentPaddingRight(double value) { assign(m_contentPaddingRight, value, &CardRowItem::contentPaddingRightChanged); }
    double contentPaddingBottom() const { return m_contentPaddingBottom; }
    void setContentPaddingBottom(double value) { assign(m_contentPaddingBottom, value, &CardRowItem::contentPaddingBottomChanged); }
    double inset() const { return m_inset; }
    void setInset(double value) { assign(m_inset, value, &CardRowItem::insetChanged); }
    bool hasLeft() const { return m_hasLeft; }
    void setHasLeft(bool value) { assign(m_hasLeft, value, &CardRowItem::hasLeftChanged); }
    double leftPadding() const { return m_leftPadding; }
    void setLeftPadding(double value) { assign(m_leftPadding, value, &CardRowItem::leftPaddingChanged); }
    QQuickItem* leftWidget() const { return m_leftWidget; }
    void setLeftWidget(QQuickItem* item) { assignItem(m_leftWidget, item, &CardRowItem::leftWidgetChanged); }
    bool hasFlag() const { return m_hasFlag; }
    void setHasFlag(bool value) { assign(m_hasFlag, value, &CardRowItem::hasFlagChanged); }
    double flagSize() const { return m_flagSize; }
    void setFlagSize(double value) { assign(m_flagSize, value, &CardRowItem::flagSizeChanged); }
    QQuickItem* belowTitle() const { return m_belowTitle; }
    void setBelowTitle(QQuickItem* item) { assignItem(m_belowTitle, item, &CardRowItem::belowTitleChanged); }
    QQuickItem* trailing() const { return m_trailing; }
    void setTrailing(QQuickItem* item) { assignItem(m_trailing, item, &CardRowItem::trailingChanged); }
    QQuickItem* extra() const { return m_extra; }
    void setExtra(QQuickItem* item) { assignItem(m_extra, item, &CardRowItem::extraChanged); }
    double extraGap() const { return m_extraGap; }
    void setExtraGap(double value) { assign(m_extraGap, value, &CardRowItem::extraGapChanged); }
    QString rightIconPath() const { return m_rightIconPath; }
    void setRightIconPath(const QString& value) { assign(m_rightIconPath, value, &CardRowItem::rightIconPathChanged); }
    double rightIconWidth() const { return m_rightIconWidth; }
    void setRightIconWidth(double value) { assign(m_rightIconWidth, value, &CardRowItem::rightIconWidthChanged); }
    double rightIconHeight() const { return m_rightIconHeight; }
    void setRightIconHeight(double value) { assign(m_rightIconHeight, value, &CardRowItem::rightIconHeightChanged); }
    bool reserveRightIconSpace() const { return m_reserveRightIconSpace; }
    void setReserveRightIconSpace(bool value) { assign(m_reserveRightIconSpace, value, &CardRowItem::reserveRightIconSpaceChanged); }
    double rightGap() const { return m_rightGap; }
    void setRightGap(double value) { assign(m_rightGap, value, &CardRowItem::rightGapChanged); }
    bool isDisabledCard() const { return m_isDisabledCard; }
    void setIsDisabledCard(bool value) { assign(m_isDisabledCard, value, &CardRowItem::isDisabledCardChanged); }
    QString rightText() const { return m_rightText; }
    void setRightText(const QString& value) { assign(m_rightText, value, &CardRowItem::rightTextChanged); }
    bool rightIconTappable() const { return m_rightIconTappable; }
    void setRightIconTappable(bool value) { assign(m_rightIconTappable, value, &CardRowItem::rightIconTappableChanged); }
    QString rightIconAccessibleName() const { return m_rightIconAccessibleName; }
    void setRightIconAccessibleName(const QString& value) { assign(m_rightIconAccessibleName, value, &CardRowItem::rightIconAccessibleNameChanged); }
    bool tabStop() const { return m_tabStop; }
    void setTabStop(bool value) { assign(m_tabStop, value, &CardRowItem::tabStopChanged); }

signals:
    void contentPaddingLeftChanged();
    void contentPaddingTopChanged();
    void contentPaddingRightChanged();
    void contentPaddingBottomChanged();
    void insetChanged();
    void hasLeftChanged();
    void leftPaddingChanged();
    void leftWidgetChanged();
    void hasFlagChanged();
    void flagSizeChanged();
    void belowTitleChanged();
    void trailingChanged();
    void extraChanged();
    void extraGapChanged();
    void rightIconPathChanged();
    void rightIconWidthChanged();
    void rightIconHeightChanged();
    void reserveRightIconSpaceChanged();
    void rightGapChanged();
    void isDisabledCardChanged();
    void rightTextChanged();
    void rightIconTappableChanged();
    void rightIconAccessibleNameChanged();
    void tabStopChanged();
    void rightIconTapped();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private slots:
    void layout();

private:
    template <typename T>
    void assign(T& field, const T& value, void (CardRowItem::*changed)())
    {
        if (field == value)
            return;
        field = value;
        emit(this->*changed)();
        makeNeededParts();
        layout();
    }
    void assignItem(QPointer<QQuickItem>& field, QQuickItem* item, void (CardRowItem::*changed)());
    // Lays the row out again whenever that item's size changes.
    void follow(QQuickItem* item);
    void layoutOnce();
    // Makes the optional parts the row needs now and does not have yet, and keeps the right
    // icon's tap area up to date.
    void makeNeededParts();
    void makeRightIconTap();
    QQuickItem* makePart(QLatin1StringView type, QQuickItem* parent);

    // The parts, found when the row is complete.
    QQuickItem* m_leftSlot = nullptr;
    QQuickItem* m_titleColumn = nullptr;
    QQuickItem* m_titleText = nullptr;
    QQuickItem* m_rightPart = nullptr;
    QQuickItem* m_rightIconBox = nullptr;
    QQuickItem* m_rightIcon = nullptr;

    QPointer<QQuickItem> m_leftWidget;
    QPointer<QQuickItem> m_belowTitle;
    QPointer<QQuickItem> m_trailing;
    QPointer<QQuickItem> m_extra;
    QPointer<QQuickItem> m_leftBox;
    QPointer<QQuickItem> m_rightLabel;
    QPointer<InkWellItem> m_rightIconTap;
    QPointer<QQuickItem> m_disabledLayer;
    QString m_rightText;
    QString m_rightIconPath;
    QString m_rightIconAccessibleName;
    double m_contentPaddingLeft = 0;
    double m_contentPaddingTop = 0;
    double m_contentPaddingRight = 0;
    double m_contentPaddingBottom = 0;
    double m_inset = 0;
    double m_leftPadding = 0;
    double m_flagSize = 28;
    double m_extraGap = 20;
    double m_rightIconWidth = 0;
    double m_rightIconHeight = 0;
    double m_rightGap = 0;
    bool m_hasLeft = false;
    bool m_hasFlag = false;
    bool m_reserveRightIconSpace = false;
    bool m_isDisabledCard = false;
    bool m_rightIconTappable = false;
    bool m_tabStop = true;
    bool m_laying = false;
    bool m_again = false;
};

}  // namespace tavix
