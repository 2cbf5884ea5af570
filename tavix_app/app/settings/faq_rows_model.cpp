/*
 * Lays three extra roles over a source model and picks their texts by language. A read goes from
 * data() through sourceValue(), which finds the source's field by role name, to translated(),
 * which chooses between translation and default. Other roles pass straight through.
 */
#include "tavix_app/app/settings/faq_rows_model.h"

namespace tavix {

FaqRowsModel::FaqRowsModel(QObject* parent) : QIdentityProxyModel(parent)
{
    // The count is read from rowCount() and not stored, so these signals stand in for its change.
    // A new source or language arrives as a model reset.
    connect(this, &QAbstractItemModel::rowsInserted, this, &FaqRowsModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &FaqRowsModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &FaqRowsModel::countChanged);
}

void FaqRowsModel::setSource(QAbstractItemModel* source)
{
    if (source == sourceModel()) {
        return;
    }
    setSourceModel(source);
    emit sourceChanged();
}

void FaqRowsModel::setLanguageCode(const QString& code)
{
    if (code == m_languageCode) {
        return;
    }
    // A reset rather than changed data: the view makes its rows anew, so open rows close.
    beginResetModel();
    m_languageCode = code;
    endResetModel();
    emit languageCodeChanged();
}

QString FaqRowsModel::translated(const QVariantMap& translations, const QString& code, const QString& fallback)
{
    // Keys are matched in upper case: "de" finds an entry under "DE". A missing key and an empty
    // translation both give the fallback.
    const QString text = translations.value(code.toUpper()).toString();
    return text.isEmpty() ? fallback : text;
}

QVariant FaqRowsModel::sourceValue(const QModelIndex& index, const QByteArray& field) const
{
    const QAbstractItemModel* source = sourceModel();
    if (source == nullptr) {
        return {};
    }
    // Looking the role up by name avoids relying on the source's role numbers; -1 means it has no
    // such field, and the result is an invalid QVariant.
    const int role = source->roleNames().key(field, -1);
    return role < 0 ? QVariant() : source->data(mapToSource(index), role);
}

QVariant FaqRowsModel::data(const QModelIndex& index, int role) const
{
    switch (role) {
    case questionRole:
        return translated(sourceValue(index, "questionTranslations").toMap(), m_languageCode,
                          sourceValue(index, "question").toString());
    case answerRole:
        return translated(sourceValue(index, "answerTranslations").toMap(), m_languageCode,
                          sourceValue(index, "answer").toString());
    case faqIdRole:
        return sourceValue(index, "id");
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QHash<int, QByteArray> FaqRowsModel::roleNames() const
{
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    // Added beside the source's own names, so a delegate can still read the untranslated fields.
    names.insert(questionRole, "questionText");
    names.insert(answerRole, "answerText");
    names.insert(faqIdRole, "faqId");
    return names;
}

}  // namespace tavix
