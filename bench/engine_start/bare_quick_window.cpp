// The baseline: a Qt Quick window of the program's size showing the same placeholder view,
// with no engine, application module or plugins. Notes its first frame on screen, as the engine does.
#include <QApplication>
#include <QQuickView>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(890, 666);
    view.setSource(QUrl(QStringLiteral("qrc:/tavix/PlaceholderRootView.qml")));
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &app, []() { std::fputs("first frame on screen\n", stderr); },
        Qt::SingleShotConnection);
    view.show();
    return app.exec();
}
