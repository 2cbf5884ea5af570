#pragma once

class QQmlEngine;

namespace tavix {

// Makes the application's QML module "Tavix" importable in the given engine (the module is linked
// statically, so its plugin and its qrc import path are brought in by hand), with the theme's
// font as the application's default font.
void registerQmlModule(QQmlEngine& engine);

// The same without the fonts, for a start-up that adds the faces elsewhere meanwhile and then calls
// `useThemeFont` before anything is drawn.
void registerQmlModuleTypes(QQmlEngine& engine);

// Adds the theme's faces if not yet and makes the theme's family the application's default font.
void useThemeFont();

} // namespace tavix
