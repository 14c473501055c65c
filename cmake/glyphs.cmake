# glyph generation: filled in by the glyph work
set(VELUMO_GLYPH_SOURCES "")
