#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tavix {

class InkWellItem;

// The frame of the kit's card row (CustomCardWidget): it lays out the row's parts (left slot,
// title column, right part) in one pass in C++, where the row's QML had a binding for each
// position and size of each part; a list holds many rows. The parts are the QML file's items
// named "card_left_slot", "card_title_column" and "card_right_part" (with their own named
// children), found once the row is complete, with the frame (the file's first item) and the
// flag (the left slot's first item), whose settings are kept from here too. The items a page
// gives (left widget, below title, trailing, extra) are moved into their parts here. A focus
// scope, as the row was.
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
    // The frame's border colour; undefined or null: no border.
    Q_PROPERTY(QVariant borderCardColor READ borderCardColor WRITE setBorderCardColor NOTIFY borderCardColorChanged)
    Q_PROPERTY(QColor backgroundCardColor READ backgroundCardColor WRITE setBackgroundCardColor NOTIFY backgroundCardColorChanged)
    // The frame's width: 1 when the card has a border colour (even a transparent one), else 0.
    Q_PROPERTY(double inset READ inset NOTIFY insetChanged)
    Q_PROPERTY(bool hasLeft READ hasLeft WRITE setHasLeft NOTIFY hasLeftChanged)
    Q_PROPERTY(double leftPadding READ leftPadding WRITE setLeftPadding NOTIFY leftPaddingChanged)
    Q_PROPERTY(QQuickItem* leftWidget READ leftWidget WRITE setLeftWidget NOTIFY leftWidgetChanged)
    Q_PROPERTY(bool hasFlag READ hasFlag WRITE setHasFlag NOTIFY hasFlagChanged)
    Q_PROPERTY(double flagSize READ flagSize WRITE setFlagSize NOTIFY flagSizeChanged)
    // The left slot's round flag (flag shapes); the globe when the code has no flag.
    Q_PROPERTY(QString flagCode READ flagCode WRITE setFlagCode NOTIFY flagCodeChanged)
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
    // The card's tap area ("card_ink", a CustomInkWell) is kept from here, where it had a
    // binding for each of these: a list holds many rows.
    Q_PROPERTY(bool hasOnCardPressed READ hasOnCardPressed WRITE setHasOnCardPressed NOTIFY hasOnCardPressedChanged)
    Q_PROPERTY(bool tappable READ tappable NOTIFY tappableChanged)
    Q_PROPERTY(double borderRadius READ borderRadius WRITE setBorderRadius NOTIFY borderRadiusChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    // What assistive technology reads: a tappable card is a button named by its title (a
    // non-tappable one its text), with the right text as its description, unless set; `selected`
    // marks the open entry of a menu, `checked` the chosen one of a choice.
    Q_PROPERTY(QString accessibleName READ accessibleName WRITE setAccessibleName NOTIFY accessibleNameChanged)
    Q_PROPERTY(int accessibleRole READ accessibleRole WRITE setAccessibleRole NOTIFY accessibleRoleChanged)
    Q_PROPERTY(QString accessibleDescription READ accessibleDescription WRITE setAccessibleDescription NOTIFY accessibleDescriptionChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool checkable READ checkable WRITE setCheckable NOTIFY checkableChanged)
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY checkedChanged)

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
    QVariant borderCardColor() const { return m_borderCardColor; }
    void setBorderCardColor(const QVariant& value);
    QColor backgroundCardColor() const { return m_backgroundCardColor; }
    void setBackgroundCardColor(const QColor& value) { assign(m_backgroundCardColor, value, &CardRowItem::backgroundCardColorChanged); }
    double inset() const { return m_inset; }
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
    QString flagCode() const { return m_flagCode; }
    void setFlagCode(const QString& value) { assign(m_flagCode, value, &CardRowItem::flagCodeChanged); }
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
    bool hasOnCardPressed() const { return m_hasOnCardPressed; }
    void setHasOnCardPressed(bool value) { assign(m_hasOnCardPressed, value, &CardRowItem::hasOnCardPressedChanged); }
    bool tappable() const { return m_hasOnCardPressed && !m_isDisabledCard; }
    double borderRadius() const { return m_borderRadius; }
    void setBorderRadius(double value) { assign(m_borderRadius, value, &CardRowItem::borderRadiusChanged); }
    QString title() const { return m_title; }
    void setTitle(const QString& value) { assign(m_title, value, &CardRowItem::titleChanged); }
    QString accessibleName() const { return m_accessibleNameSet ? m_accessibleName : m_title; }
    void setAccessibleName(const QString& value);
    int accessibleRole() const;
    void setAccessibleRole(int value);
    QString accessibleDescription() const { return m_accessibleDescriptionSet ? m_accessibleDescription : m_rightText; }
    void setAccessibleDescription(const QString& value);
    bool selected() const { return m_selected; }
    void setSelected(bool value) { assign(m_selected, value, &CardRowItem::selectedChanged); }
    bool checkable() const { return m_checkable; }
    void setCheckable(bool value) { assign(m_checkable, value, &CardRowItem::checkableChanged); }
    bool checked() const { return m_checked; }
    void setChecked(bool value) { assign(m_checked, value, &CardRowItem::checkedChanged); }

signals:
    void contentPaddingLeftChanged();
    void contentPaddingTopChanged();
    void contentPaddingRightChanged();
    void contentPaddingBottomChanged();
    void borderCardColorChanged();
    void backgroundCardColorChanged();
    void insetChanged();
    void hasLeftChanged();
    void leftPaddingChanged();
    void leftWidgetChanged();
    void hasFlagChanged();
    void flagSizeChanged();
    void flagCodeChanged();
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
    void hasOnCardPressedChanged();
    void tappableChanged();
    void borderRadiusChanged();
    void titleChanged();
    void accessibleNameChanged();
    void accessibleRoleChanged();
    void accessibleDescriptionChanged();
    void selectedChanged();
    void checkableChanged();
    void checkedChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private slots:
    void layout();

private:
    // An explicit value, which from then on replaces the one followed from the row's content.
    template <typename T>
    void assignExplicit(bool& isSet, T& field, const T& value)
    {
        if (isSet && field == value)
            return;
        const Followed before = followed();
        isSet = true;
        field = value;
        announce(before);
    }
    template <typename T>
    void assign(T& field, const T& value, void (CardRowItem::*changed)())
    {
        if (field == value)
            return;
        const Followed before = followed();
        field = value;
        emit(this->*changed)();
        announce(before);
        makeNeededParts();
        updateFrameAndFlag();
        layout();
    }
    // The values that follow others unless set, taken before a change and compared after it.
    struct Followed {
        bool tappable;
        QString accessibleName;
        int accessibleRole;
        QString accessibleDescription;
    };
    Followed followed() const { return {tappable(), accessibleName(), accessibleRole(), accessibleDescription()}; }
    // Emits the change signals of the followed values that changed.
    void announce(const Followed& before);
    // Hands the card's state on to its tap areas.
    void updateTapAreas();
    // Hands the card's settings on to its frame and its flag.
    void updateFrameAndFlag();
    // Moves an item a page gave into the part that holds it.
    void place(QQuickItem* item, QQuickItem* part);
    void placeAll();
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
    QQuickItem* m_frame = nullptr;
    QObject* m_frameBorder = nullptr;
    QQuickItem* m_flag = nullptr;

    QPointer<QQuickItem> m_leftWidget;
    QPointer<QQuickItem> m_belowTitle;
    QPointer<QQuickItem> m_trailing;
    QPointer<QQuickItem> m_extra;
    QPointer<QQuickItem> m_leftBox;
    QPointer<QQuickItem> m_rightLabel;
    QPointer<InkWellItem> m_rightIconTap;
    QPointer<InkWellItem> m_ink;
    QPointer<QQuickItem> m_disabledLayer;
    QString m_rightText;
    QString m_flagCode;
    QVariant m_borderCardColor;
    QColor m_backgroundCardColor = Qt::transparent;
    QString m_rightIconPath;
    QString m_rightIconAccessibleName;
    QString m_title;
    QString m_accessibleName;
    QString m_accessibleDescription;
    double m_borderRadius = 0;
    int m_accessibleRole = 0;
    bool m_hasOnCardPressed = false;
    bool m_accessibleNameSet = false;
    bool m_accessibleRoleSet = false;
    bool m_accessibleDescriptionSet = false;
    bool m_selected = false;
    bool m_checkable = false;
    bool m_checked = false;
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
