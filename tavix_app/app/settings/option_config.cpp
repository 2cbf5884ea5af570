/*
 * Serves the entries of one option kind as a flat list model and passes a picked row to the user
 * store. The kind comes from typeOption and decides the title, the entries, the current id and
 * which store method choose() calls. Entries are rebuilt when the kind or the language changes,
 * while a change of the store's choice just announces currentId. The choice itself is kept in the
 * store, not here.
 */
#include "tavix_app/app/settings/option_config.h"

#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/l10n/localization_scope.h"

namespace tavix {

OptionConfig::OptionConfig(QObject* parent) : QAbstractListModel(parent)
{
    // Title and entry names are stored as finished strings, so a new language needs a full
    // rebuild.
    connect(&LocalizationScope::instance(), &LocalizationScope::currentChanged, this, &OptionConfig::rebuild);
}

OptionConfig::~OptionConfig() = default;

QObject* OptionConfig::userStoreObject() const
{
    return m_store;
}

void OptionConfig::setUserStoreObject(QObject* store)
{
    setUserStore(qobject_cast<UserStore*>(store));
}

void OptionConfig::setUserStore(UserStore* store)
{
    if (m_store == store) {
        return;
    }
    // Without this a replaced store that still lives would keep announcing a current id that is no
    // longer read from it.
    for (const QMetaObject::Connection& connection : std::as_const(m_storeConnections)) {
        disconnect(connection);
    }
    m_storeConnections.clear();
    m_store = store;
    if (store != nullptr) {
        m_storeConnections << connect(store, &UserStore::selectedPriorityChanged, this, &OptionConfig::currentIdChanged)
                           << connect(store, &UserStore::selectedDepartmentChanged, this,
                                      &OptionConfig::currentIdChanged);
    }
    emit userStoreChanged();
    emit currentIdChanged();
}

void OptionConfig::setTypeOption(const QVariant& typeOption)
{
    // QVariant's equality can convert between numeric types, so an int 1 may equal a double 1.0.
    // Comparing the types as well lets such a value through as new.
    if (m_typeOption == typeOption && m_typeOption.metaType() == typeOption.metaType()) {
        return;
    }
    m_typeOption = typeOption;
    // Must precede rebuild(), which chooses the entries by m_kind. The current id depends on the
    // kind too, hence its own signal below.
    m_kind = TicketOptionKind::fromVariant(typeOption);
    rebuild();
    emit typeOptionChanged();
    emit currentIdChanged();
}

int OptionConfig::currentId() const
{
    if (m_store == nullptr) {
        return m_kind == TicketOptionKind::none ? 0 : 1;
    }
    switch (m_kind) {
    case TicketOptionKind::priority:
        // The same PriorityFeedback::priority() fills the entries' ids in rebuild(), so the result
        // can be compared with them directly.
        return PriorityFeedback::isEmpty(m_store->selectedPriority())
                   ? 1
                   : PriorityFeedback::priority(m_store->selectedPriority());
    case TicketOptionKind::department:
        return SupportDepartmentType::isEmpty(m_store->selectedDepartment())
                   ? 1
                   : SupportDepartmentType::department(m_store->selectedDepartment());
    case TicketOptionKind::none:
        break;
    }
    return 0;
}

void OptionConfig::choose(int row)
{
    // A row that is negative or past the end, such as one kept from before a rebuild, is ignored,
    // as is any pick without a store.
    if (m_store == nullptr || row < 0 || row >= m_entries.size()) {
        return;
    }
    // The enum member is handed on, not the id. currentIdChanged is not emitted here; it follows
    // from the store's own change signal.
    const int variant = m_entries[row].variant;
    if (m_kind == TicketOptionKind::priority) {
        m_store->changeSelectedPriority(static_cast<PriorityFeedback::Value>(variant));
    } else if (m_kind == TicketOptionKind::department) {
        m_store->changeSelectedDepartment(static_cast<SupportDepartmentType::Value>(variant));
    }
}

void OptionConfig::rebuild()
{
    const AppLocalizations* texts = LocalizationScope::instance().current();
    // Built aside first, so the model is in its reset state only for the swap. Without a text
    // table or a kind both stay empty, which clears the list.
    QList<Entry> entries;
    QString title;
    if (texts != nullptr && m_kind == TicketOptionKind::priority) {
        title = texts->priority();
        // This order fixes the rows: row 0 is low and row 2 is high, so choose(2) hands high to
        // the store.
        for (PriorityFeedback::Value value :
             {PriorityFeedback::low, PriorityFeedback::medium, PriorityFeedback::high, PriorityFeedback::critical}) {
            entries.append({value, PriorityFeedback::fetchName(value, *texts), PriorityFeedback::priority(value)});
        }
    } else if (texts != nullptr && m_kind == TicketOptionKind::department) {
        title = texts->department();
        for (SupportDepartmentType::Value value : {SupportDepartmentType::support, SupportDepartmentType::refund,
                                                   SupportDepartmentType::recommendation,
                                                   SupportDepartmentType::administration}) {
            entries.append(
                {value, SupportDepartmentType::fetchName(value, *texts), SupportDepartmentType::department(value)});
        }
    }
    beginResetModel();
    m_entries = std::move(entries);
    m_title = std::move(title);
    endResetModel();
    // The model reset informs views but not property bindings; title and count need this signal.
    emit entriesChanged();
}

int OptionConfig::rowCount(const QModelIndex& parent) const
{
    // In a flat list an entry has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant OptionConfig::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size()) {
        return {};
    }
    const Entry& entry = m_entries[index.row()];
    switch (role) {
    case variantRole: return entry.variant;
    case titleRole: return entry.title;
    case idRole: return entry.id;
    default: return {};
    }
}

QHash<int, QByteArray> OptionConfig::roleNames() const
{
    return {{variantRole, "variant"}, {titleRole, "title"}, {idRole, "id"}};
}

}  // namespace tavix
