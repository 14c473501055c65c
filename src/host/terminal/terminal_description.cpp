/*
 * Looks a terminal up in Chafa's database by its environment variables, keeps the entry found for
 * the object's lifetime, and reads from it which picture and colour sequences the terminal has.
 */
#include "host/terminal/terminal_description.hpp"

#include <chafa.h>

namespace velumo {

namespace {

ChafaTermInfo* detect(const std::vector<std::string>& environment) {
  std::vector<gchar*> envp;
  envp.reserve(environment.size() + 1);
  // The pointers borrow the strings' own characters, so `environment` must stay unchanged until
  // detection returns.
  for (const std::string& entry : environment) envp.push_back(const_cast<gchar*>(entry.c_str()));
  // Chafa finds the end of the list by this null; an empty environment gives the null alone.
  envp.push_back(nullptr);
  return chafa_term_db_detect(chafa_term_db_get_default(), envp.data());
}

}  // namespace

TerminalDescription::TerminalDescription(const std::vector<std::string>& environment)
    : info_(detect(environment)) {}

TerminalDescription::~TerminalDescription() {
  // Detection handed over a reference of our own, given back here.
  chafa_term_info_unref(info_);
}

TerminalAbilities TerminalDescription::abilities() const {
  TerminalAbilities abilities;
  // The flags are independent: several may be true at once.
  abilities.kitty_images =
      chafa_term_info_have_seq(info_, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
  abilities.sixels = chafa_term_info_have_seq(info_, CHAFA_TERM_SEQ_BEGIN_SIXELS);
  abilities.direct_colour = chafa_term_info_have_seq(info_, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT);
  abilities.colours_256 = chafa_term_info_have_seq(info_, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256);
  abilities.colours_16 = chafa_term_info_have_seq(info_, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16);
  return abilities;
}

}  // namespace velumo
