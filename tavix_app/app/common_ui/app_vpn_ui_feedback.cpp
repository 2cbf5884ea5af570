/*
 * Finds localized texts by key at run time and shows them, or text that is ready to use, through
 * the navigation service as snack bars and dialogs. A key goes to textOf(), which searches the
 * meta-object of the localizations, first for a property and then for a method that takes the
 * arguments; showSnackBar(), text() and parseRemoteError() build on it. AppLocalizations::of() is
 * asked again on each call, so no pointer to the texts is kept, and a null result is handled where
 * it is used.
 */
#include "tavix_app/app/common_ui/app_vpn_ui_feedback.h"

#include "shared/log/log.h"
#include "tavix_app/app/error_handling/parser_backend_errors.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/app_localizations.h"

#include <QLocale>
#include <QMetaMethod>

#include <array>

namespace tavix {

namespace {
const QString logName = QStringLiteral("VpnUiFeedback");
// The QGenericArgument form of QMetaMethod::invoke() takes at most ten arguments, so this limit
// and the invoke() call below belong together.
constexpr int maxArguments = 10;
}  // namespace

AppVpnUiFeedback::AppVpnUiFeedback(NavigationService& navigation) : m_navigation(&navigation) {}

std::optional<QString> AppVpnUiFeedback::textOf(const AppLocalizations& texts, const QString& key,
                                                const QStringList& arguments)
{
    const QMetaObject* meta = texts.metaObject();
    const QByteArray name = key.toLatin1();
    // A key without arguments that is no property still goes on to the methods and can match one
    // without parameters.
    if (arguments.isEmpty()) {
        const int property = meta->indexOfProperty(name.constData());
        if (property >= 0) {
            return meta->property(property).read(&texts).toString();
        }
    }
    if (arguments.size() > maxArguments) {
        return std::nullopt;
    }
    // Starting at methodOffset() leaves out inherited methods, so a key such as "deleteLater"
    // cannot call the slot of QObject.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.parameterCount() != arguments.size()) {
            continue;
        }
        // Each argument converted to the parameter's kind: text, int or any.
        std::array<QString, maxArguments> strings;
        std::array<int, maxArguments> ints{};
        std::array<QVariant, maxArguments> variants;
        // QGenericArgument keeps just a pointer to its value, so the three arrays above must live
        // until invoke() returns. Unused entries stay empty and end the list: with two arguments,
        // args[2] onwards pass nothing.
        std::array<QGenericArgument, maxArguments> args;
        for (int a = 0; a < arguments.size(); ++a) {
            const int type = method.parameterType(a);
            if (type == QMetaType::Int) {
                // Text that is not a whole number becomes 0 here; the lookup does not fail.
                ints[a] = arguments[a].toInt();
                args[a] = QGenericArgument("int", &ints[a]);
            } else if (type == QMetaType::QVariant) {
                variants[a] = arguments[a];
                args[a] = QGenericArgument("QVariant", &variants[a]);
            } else {
                strings[a] = arguments[a];
                args[a] = QGenericArgument("QString", &strings[a]);
            }
        }
        QString result;
        // invoke() wants a non-const object, hence the cast. The direct connection runs the method
        // in this thread, so the result is filled in on return; a method that does not return a
        // QString makes invoke() fail and gives no text.
        const bool ok = method.invoke(const_cast<AppLocalizations*>(&texts), Qt::DirectConnection,
                                      Q_RETURN_ARG(QString, result), args[0], args[1], args[2], args[3], args[4],
                                      args[5], args[6], args[7], args[8], args[9]);
        return ok ? std::optional<QString>(result) : std::nullopt;
    }
    return std::nullopt;
}

void AppVpnUiFeedback::showSnackBar(const QString& key, const QStringList& arguments, bool isError)
{
    const AppLocalizations* texts = AppLocalizations::of();
    if (!texts) {
        return;
    }
    const std::optional<QString> text = textOf(*texts, key, arguments);
    if (!text) {
        Log::e(QStringLiteral("no text for the key ") + key, logName);
        return;
    }
    m_navigation->showSnackBar(*text, 3, false, isError ? SnackBarType::error : SnackBarType::success);
}

void AppVpnUiFeedback::showMessage(const QString& text, bool isError)
{
    m_navigation->showSnackBar(text, 3, false, isError ? SnackBarType::error : SnackBarType::success);
}

QString AppVpnUiFeedback::text(const QString& key, const QStringList& arguments) const
{
    const AppLocalizations* texts = AppLocalizations::of();
    return texts ? textOf(*texts, key, arguments).value_or(QString()) : QString();
}

QCoro::Task<bool> AppVpnUiFeedback::confirm(DialogRequest dialog)
{
    // Without a host no dialog can appear, and the caller gets the same answer as for a refusal.
    if (!m_navigation->hasOverlayHost()) {
        co_return false;
    }
    const QVariant answer = co_await m_navigation->showAlertDialog(std::move(dialog));
    co_return answer.toBool();
}

std::optional<QString> AppVpnUiFeedback::parseRemoteError(const RemoteException& error, const QString& fallbackKey)
{
    const AppLocalizations* texts = AppLocalizations::of();
    if (!texts || !m_navigation->hasOverlayHost()) {
        return std::nullopt;
    }
    // An unknown fallback key is passed on as an empty string, without a log entry.
    return ParserBackendErrors::parserRemoteError(error, *texts, textOf(*texts, fallbackKey).value_or(QString()));
}

QString AppVpnUiFeedback::languageCode() const
{
    const AppLocalizations* texts = AppLocalizations::of();
    // Without localizations the system locale is cut at the underscore: "en_US" gives "en",
    // returned as "EN".
    const QString code = texts ? texts->localeName() : QLocale().name().section(u'_', 0, 0);
    return code.toUpper();
}

}  // namespace tavix
