// What the program asks of the page (src/web/web_page_library.js, which hands each call to the
// page's script, web/velumo-page.js).
#pragma once

#include <cstdint>

extern "C" {
// Makes the page's canvas ready to draw on: 2D, or WebGL2 if `webgl2` and the browser has it.
// 1 when the page takes the frame's own 0x00RRGGBB words (WebGL2), 0 when R, G, B, A bytes.
int velumo_page_start_drawing(int webgl2);
// Draws `count` rectangles (x, y, width, height each) of the 640x400 picture at `pixels`, which
// holds the whole frame in the form velumo_page_start_drawing asked for.
void velumo_page_draw(const void* pixels, const std::int32_t* rects, int count);
// The bell: a short beep, unless one still sounds.
void velumo_page_bell();
// Whether the page was hidden at any time since the last time this was asked.
int velumo_page_hidden_since_asked();
// Gives the browser its turn without waiting for a timer: it draws, and takes keys.
void velumo_page_yield();
// The picture's size and shape on the page: scale 0 fits the window, fill fills it at any size;
// full screen as soon as the browser allows it (at the first click or key).
void velumo_page_layout(int scale, int fill, int aspect_4_3, int fullscreen);
// The run could not start: the one line that says why, and the key of the address's field it lies
// in (empty when none).
void velumo_page_usage_error(const char* line, const char* field);
// The clock has given the machine this reading (as --clock=HH:MM:SS.CC would give it).
void velumo_page_clock_read(int hours, int minutes, int seconds, int hundredths);
// A key press has reached the machine: as a link's keys= gives it (web/recorded_keys.hpp). The
// presses of the address's own keys= handed on so far (reached, or lost to a full buffer) are the
// first `given_handed`.
void velumo_page_key_reached(const char* recorded_key, int given_handed);
// The run has ended: the state dump as --dump-state writes it, for the page's tests.
void velumo_page_ended(const char* state_dump, int error_number);
}
