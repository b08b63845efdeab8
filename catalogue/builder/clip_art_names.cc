/*
 * Makes readable names for books and pictures out of folder names, file names and the metadata
 * inside an SVG. Text is first split into lower-case words, so that file names, titles and authors
 * can be compared word by word, and is put together again with capitals at the end. The metadata
 * is found by searching for tags as plain text, without an XML parser, so only the exact tag
 * spellings used here are recognised. The title and creator found that way help to repair file
 * names that were cut short.
 */
#include "clip_art_names.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace crayonia::catalogue {
namespace {

// Titles longer than this are descriptions, not names.
constexpr std::size_t kMostTitleWords = 8;

struct Word {
  std::string text;  // lower case
  // Remembers capitals that lower-casing removes, so that sentence() can restore them.
  bool acronym = false;
};

bool isAsciiAlnum(unsigned char c) {
  return std::isalnum(c) != 0;
}

// Words are runs of letters and digits; other bytes of UTF-8 count as letters.
std::vector<Word> words(std::string_view text) {
  std::vector<Word> found;
  std::string current;
  bool allUpper = true;
  const auto finish = [&] {
    if (current.empty()) return;
    Word word;
    const bool hasLetters = std::any_of(current.begin(), current.end(),
                                        [](unsigned char c) { return std::isalpha(c) != 0; });
    // "USB" and "MP3" count as acronyms. "CLOCK" is too long, "A" too short, and "2020" has no
    // letters.
    word.acronym = hasLetters && allUpper && current.size() >= 2 && current.size() <= 4;
    for (char& c : current) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    word.text = std::move(current);
    found.push_back(std::move(word));
    // A moved-from string has no guaranteed content, so it is cleared before the next word.
    current.clear();
    allUpper = true;
  };
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (isAsciiAlnum(c) || c >= 0x80) {
      current += ch;
      if (std::islower(c)) allUpper = false;
    } else {
      finish();
    }
  }
  finish();
  return found;
}

std::string joined(const std::vector<Word>& list, std::size_t from, const char* separator) {
  std::string text;
  for (std::size_t i = from; i < list.size(); ++i) {
    if (i > from) text += separator;
    text += list[i].text;
  }
  return text;
}

// "arrow1" reads as "arrow 1".
std::vector<Word> splitTrailingNumbers(const std::vector<Word>& list) {
  std::vector<Word> split;
  for (const Word& word : list) {
    // Finds the last character that is not a digit: 4 in "arrow12", so the cut falls at 5. A word
    // of digits alone gives npos and stays whole, as does one that ends in a letter.
    const std::size_t digits = word.text.find_last_not_of("0123456789");
    if (digits != std::string::npos && digits + 1 < word.text.size() &&
        std::isalpha(static_cast<unsigned char>(word.text[digits]))) {
      split.push_back({word.text.substr(0, digits + 1), word.acronym});
      split.push_back({word.text.substr(digits + 1), false});
    } else {
      split.push_back(word);
    }
  }
  return split;
}

std::string sentence(const std::vector<Word>& list) {
  std::string text;
  for (const Word& word : list) {
    // "rubik_s_cube": the apostrophe did not survive in the file name.
    if (word.text == "s" && !text.empty()) {
      text += "'s";
      continue;
    }
    if (!text.empty()) text += ' ';
    std::string shown = word.text;
    if (word.acronym) {
      for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    text += shown;
  }
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

std::string decodeEntities(std::string_view text) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string plain;
  // A single pass that never looks again at what it has written, so "&amp;lt;" becomes "&lt;" and
  // not "<". Unknown entities are copied as they stand.
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      if (text.substr(i, entity.size()) == entity) {
        plain += c;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) plain += text[i++];
  }
  return plain;
}

// The text of the first <dc:title> in [from, to), or nothing.
std::string titleBetween(std::string_view svg, std::size_t from, std::size_t to) {
  constexpr std::string_view kOpen = "<dc:title>";
  // `to` may be npos when the caller found no end tag. As the largest size_t it passes both
  // comparisons, and the search then runs to the end of the text.
  const std::size_t open = svg.find(kOpen, from);
  if (open == std::string_view::npos || open >= to) return {};
  const std::size_t start = open + kOpen.size();
  const std::size_t close = svg.find("</dc:title>", start);
  if (close == std::string_view::npos || close > to) return {};
  return decodeEntities(svg.substr(start, close - start));
}

// Whether `stem` is `title` with its last word perhaps cut short, as file names are.
bool cutShortFrom(const std::vector<Word>& stem, const std::vector<Word>& title) {
  // "happy_dog_ru" matches the title "Happy dog running": all words but the last must be equal,
  // and the last need only begin the title's word. Rejecting an empty stem keeps back() and size()
  // - 1 valid.
  if (stem.empty() || stem.size() > title.size()) return false;
  for (std::size_t i = 0; i + 1 < stem.size(); ++i) {
    if (stem[i].text != title[i].text) return false;
  }
  return title[stem.size() - 1].text.starts_with(stem.back().text);
}

}  // namespace

ClipArtMetadata readMetadata(std::string_view svg) {
  ClipArtMetadata metadata;
  const std::size_t work = svg.find("<cc:Work");
  if (work != std::string_view::npos) {
    // The work's own title comes before any agent (publisher, creator, rights holder).
    const std::size_t agent = svg.find("<cc:Agent", work);
    const std::size_t workEnd = svg.find("</cc:Work>", work);
    // npos is larger than any position, so min picks whichever tag exists, or the end of the text
    // when neither does.
    metadata.title = titleBetween(svg, work, std::min(agent, workEnd));
  }
  const std::size_t creator = svg.find("<dc:creator");
  if (creator != std::string_view::npos) {
    metadata.creator = titleBetween(svg, creator, svg.find("</dc:creator>", creator));
  }
  return metadata;
}

std::string nameFromFolder(std::string_view folder) {
  const std::vector<Word> list = words(folder);
  // A name made only of punctuation has no words and is shown unchanged.
  return list.empty() ? std::string(folder) : sentence(list);
}

std::string nameFromFile(std::string_view stem, const ClipArtMetadata& metadata) {
  std::vector<Word> list = words(stem);
  if (list.empty()) return std::string(stem);
  const std::vector<Word> whole = list;

  // "_01": a counter among files of one title and author.
  const Word& last = list.back();
  // Exactly two digits count, and never the only word: "cat_01" loses its ending, while "01",
  // "cat_2" and "cat_2020" keep theirs.
  if (list.size() > 1 && last.text.size() == 2 &&
      last.text.find_first_not_of("0123456789") == std::string::npos) {
    list.pop_back();
  }
  // The author's name, cut short wherever the file name ran out of room.
  const std::string author = joined(words(metadata.creator), 0, "_");
  if (!author.empty()) {
    // Tries the longest tail first and always leaves the first word. For the creator "Paper Moon",
    // the stem "cat_paper_mo" has the tail "paper_mo", which begins "paper_moon", so "cat"
    // remains. Tails of one character are ignored because they would match too easily.
    for (std::size_t from = 1; from < list.size(); ++from) {
      const std::string tail = joined(list, from, "_");
      if (tail.size() >= 2 && author.starts_with(tail)) {
        list.resize(from);
        break;
      }
    }
  }
  const std::vector<Word> title = words(metadata.title);
  if (!title.empty() && title.size() <= kMostTitleWords) {
    const bool titleLeadsStem = title.size() < list.size() &&
                                std::equal(
                                    title.begin(), title.end(), list.begin(),
                                    [](const Word& a, const Word& b) { return a.text == b.text; });
    // The title wins when it explains the stem: "red_car_side" becomes "Red car" under the title
    // "Red car", and a stem cut short gets its missing letters back. An unrelated title leaves the
    // stem's own words in place.
    if (titleLeadsStem || cutShortFrom(list, title)) list = title;
  }
  if (list.empty()) list = whole;
  // Numbers are split off only now, because the comparisons above need the words as both sources
  // wrote them.
  return sentence(splitTrailingNumbers(list));
}

}  // namespace crayonia::catalogue
