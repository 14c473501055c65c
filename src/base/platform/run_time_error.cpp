/*
 * Both ways of stopping throw the same ProgramEnd, so one handler can catch either and tell them
 * apart by the number.
 */
#include "platform/run_time_error.hpp"

namespace velumo {

void raise_error(int error_number, ErrorSite site) {
  throw ProgramEnd{error_number, site};
}

void end_program() {
  throw ProgramEnd{0, {}};
}

std::string_view error_message(int error_number) {
  switch (error_number) {
    case 5:
      return "引数が許される範囲ではありません(ERR=5)";
    case 6:
      return "計算結果がオーバーフローしました(ERR=6)";
    case 7:
      return "メモリが足りません(ERR=7)";
    case 11:
      return "0 で除算しました(ERR=11)";
    case 14:
      return "文字領域が足りません(ERR=14)";
    case 16:
      return "文字式が複雑すぎます(ERR=16)";
    default:
      return "未定義のエラーが発生しました(ERR=?"
             "?)";
  }
}

}  // namespace velumo
