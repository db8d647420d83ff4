# Sources of the Qt layer that live beside engine files (paths from the project root).
set(qt_layer_sources
  core/session/RunInBackground.h
  core/session/ToolSession.h
  core/session/ToolSession.cpp
  core/settings/SettingsStore.h
  core/settings/SettingsStore.cpp
  core/l10n/Localizer.h
  core/l10n/Localizer.cpp
  core/l10n/StandardControlsTranslator.h
  core/l10n/StandardControlsTranslator.cpp
  core/update/UpdateChecker.h
  core/update/UpdateChecker.cpp)
