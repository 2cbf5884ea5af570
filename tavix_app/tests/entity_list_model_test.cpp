/*
 * Checks a list model that turns the fields of an entity type into roles and its items into rows.
 * A new list is compared with the old one row by row, so views get change, insert and remove
 * signals and no reset. The tests read values through roles and maps, then count the signals after
 * a second list is set. A Qt model tester watches some of the models for broken signal order.
 */
#include "tavix_app/app/logic/entity_list_model.h"

#include "domain/src/entity/server_model.h"
#include "domain/src/entity/ticket_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tavix;

namespace {

// The other fields keep their defaults, so two tickets made with the same arguments differ in
// nothing.
TicketModel ticket(qint64 id, const QString& name)
{
    TicketModel t;
    t.id = id;
    t.name = name;
    return t;
}

// Looks a role up by name, so the tests don't depend on role numbers. An unknown name gives -1.
int roleOf(const QAbstractItemModel& model, const QByteArray& name)
{
    return model.roleNames().key(name, -1);
}

TEST(EntityListModel, RolesAreTheFieldNamesAndRowsTheirValues)
{
    // The entity type is passed as a value because template arguments of a constructor cannot be
    // written out.
    EntityListModel model{std::type_identity<TicketModel>{}};
    // Checks the model's consistency as it signals and, in Fatal mode, ends the run on the first
    // violation.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems(QList{ticket(7, QStringLiteral("VPN is slow"))});

    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0), roleOf(model, "id")).toLongLong(), 7);
    EXPECT_EQ(model.data(model.index(0), roleOf(model, "name")).toString(), QStringLiteral("VPN is slow"));
    EXPECT_EQ(model.get(0).value(QStringLiteral("name")).toString(), QStringLiteral("VPN is slow"));
    // A row past the end gives an empty map.
    EXPECT_TRUE(model.get(1).isEmpty());
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());
}

TEST(EntityListModel, NestedEntitiesReachQmlAsMaps)
{
    EntityListModel model{std::type_identity<ServerModel>{}};
    ServerModel server;
    server.country.name = QStringLiteral("Finland");
    model.setItems(QList{server});

    // A nested entity is converted to a map too, so its fields can be read by name.
    const auto country = model.data(model.index(0), roleOf(model, "country")).toMap();
    EXPECT_EQ(country.value(QStringLiteral("name")).toString(), QStringLiteral("Finland"));
}

// New items change rows in place: the views keep their delegates, only real changes signal.
TEST(EntityListModel, UpdatesInPlace)
{
    struct Case {
        const char* name;
        QList<TicketModel> before;
        QList<TicketModel> after;
        int changedRows;
        int inserted;
        int removed;
    };
    const auto a = ticket(1, QStringLiteral("a"));
    const auto b = ticket(2, QStringLiteral("b"));
    const auto c = ticket(3, QStringLiteral("c"));
    // Rows are compared by position, not by id: {a, b} to {a, c} is one changed row, although the
    // id goes from 2 to 3, and not a removal plus an insertion.
    const Case cases[] = {
        {"same items", {a, b}, {a, b}, 0, 0, 0},
        {"one row changed", {a, b}, {a, c}, 1, 0, 0},
        {"appended page", {a, b}, {a, b, c}, 0, 1, 0},
        {"shorter list", {a, b, c}, {a}, 0, 0, 2},
        {"cleared", {a, b}, {}, 0, 0, 2},
        {"from empty", {}, {a, b}, 0, 2, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EntityListModel model{std::type_identity<TicketModel>{}};
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setItems(test.before);
        // The spies are attached after the first fill, so they count the update alone.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy count(&model, &EntityListModel::countChanged);

        model.setItems(test.after);

        EXPECT_EQ(changed.size(), test.changedRows);
        EXPECT_EQ(reset.size(), 0);
        // Rows are summed over the signals, so it doesn't matter how many ranges the model splits
        // them into. First and last are inclusive: rows 0 to 1 give 1 - 0 + 1 = 2.
        int insertedRows = 0;
        for (const auto& args : inserted) {
            insertedRows += args[2].toInt() - args[1].toInt() + 1;
        }
        int removedRows = 0;
        for (const auto& args : removed) {
            removedRows += args[2].toInt() - args[1].toInt() + 1;
        }
        EXPECT_EQ(insertedRows, test.inserted);
        EXPECT_EQ(removedRows, test.removed);
        // The count signals once when the length changes and stays silent when rows only change
        // their content.
        EXPECT_EQ(count.size(), test.inserted + test.removed > 0 ? 1 : 0);
        ASSERT_EQ(model.count(), test.after.size());
        for (int i = 0; i < model.count(); ++i) {
            EXPECT_EQ(model.get(i).value(QStringLiteral("id")).toLongLong(), test.after[i].id);
        }
    }
}

TEST(EntityListModel, ChangedRowNamesOnlyTheChangedRoles)
{
    EntityListModel model{std::type_identity<TicketModel>{}};
    auto t = ticket(1, QStringLiteral("a"));
    model.setItems(QList{t});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    t.state = 2;
    model.setItems(QList{t});

    ASSERT_EQ(changed.size(), 1);
    // The third argument of dataChanged lists the roles. Qt takes an empty list as all roles,
    // which would make views read every field again.
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{roleOf(model, "state")});
}

}  // namespace
