#pragma once

namespace core {

// Which way a data step or the announcement tape moves: データ戻し / 戻し, データ送り / 送り.
enum class Direction { Back, Forward };

} // namespace core
