# Sources of the Qt layer that live beside engine files (paths from the project root).
set(qt_layer_sources)
