/*
 * Gives folders an English and a Vietnamese name, and pictures a Vietnamese one, from two fixed
 * tables. Folder names are looked up whole, while picture names are split into words, translated
 * piece by piece and put together in reverse order. Both ways fall back to English: an unlisted
 * folder uses its English name twice, and a picture name with a single unknown word is returned
 * untouched. Text is UTF-8, so the first letter is capitalised by character and not by byte.
 */
#include "vietnamese_names.h"

#include "clip_art_names.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace crayonia::catalogue {
namespace {

// A row is found by comparing `folder` with a lower-cased name, so it must be written in lower
// case, with the same hyphens and underscores as the folder itself. `vietnamese` must be set in
// every row because a string is built from it without a check; only `english` may be null.
struct FolderEntry {
  const char* folder;
  const char* english;  // nullptr: made from the folder's name
  const char* vietnamese;
};

// Every folder of openclipart-svg that can become a book.
constexpr FolderEntry kFolders[] = {
    {"aiga-symbols", "Travel symbols", "Biểu tượng du lịch"},
    {"amphibian", "Amphibians", "Lưỡng cư"},
    {"animals", nullptr, "Động vật"},
    {"arrows", nullptr, "Mũi tên"},
    {"art", nullptr, "Nghệ thuật"},
    {"astronomy", nullptr, "Thiên văn học"},
    {"awards", nullptr, "Giải thưởng"},
    {"battery", "Batteries", "Pin"},
    {"beverages", "Drinks", "Đồ uống"},
    {"birds", nullptr, "Chim"},
    {"boating", nullptr, "Thuyền bè"},
    {"bodypart", "Body parts", "Bộ phận cơ thể"},
    {"books", nullptr, "Sách"},
    {"breads_and_carbs", "Bread and grains", "Bánh mì và ngũ cốc"},
    {"bugs", nullptr, "Côn trùng"},
    {"buildings", nullptr, "Công trình"},
    {"bulb", "Light bulbs", "Bóng đèn"},
    {"buttons", nullptr, "Nút bấm"},
    {"callouts", "Speech bubbles", "Bong bóng lời thoại"},
    {"clocks", nullptr, "Đồng hồ"},
    {"clothing", nullptr, "Quần áo"},
    {"computer", "Computers", "Máy tính"},
    {"connectors", nullptr, "Đầu nối"},
    {"containers", nullptr, "Đồ đựng"},
    {"dairy", nullptr, "Sữa và phô mai"},
    {"decorations", nullptr, "Đồ trang trí"},
    {"desserts", nullptr, "Món tráng miệng"},
    {"diagrams", nullptr, "Sơ đồ"},
    {"dinosaurs", nullptr, "Khủng long"},
    {"disability", nullptr, "Người khuyết tật"},
    {"duplicates", nullptr, "Bản trùng"},
    {"education", nullptr, "Học tập"},
    {"electronics", nullptr, "Đồ điện tử"},
    {"examples", nullptr, "Ví dụ"},
    {"fantasy", "Fantasy creatures", "Sinh vật kỳ ảo"},
    {"fish", nullptr, "Cá"},
    {"flags", nullptr, "Lá cờ"},
    {"flowchart", "Flowcharts", "Lưu đồ"},
    {"flowers", nullptr, "Hoa"},
    {"folders", nullptr, "Thư mục"},
    {"food", nullptr, "Đồ ăn"},
    {"fruit", nullptr, "Trái cây"},
    {"furniture", nullptr, "Đồ nội thất"},
    {"games", nullptr, "Trò chơi"},
    {"geography", nullptr, "Địa lý"},
    {"gradients", nullptr, "Dải màu"},
    {"hardware", nullptr, "Phần cứng"},
    {"hazard", "Hazard signs", "Biển cảnh báo"},
    {"holiday", "Holidays", "Ngày lễ"},
    {"homes", nullptr, "Nhà ở"},
    {"icons", nullptr, "Biểu tượng"},
    {"jigsaw", "Jigsaw pieces", "Mảnh ghép hình"},
    {"led", "LEDs", "Đèn LED"},
    {"logos", nullptr, "Biểu trưng"},
    {"mammals", nullptr, "Thú"},
    {"map_symbols", nullptr, "Ký hiệu bản đồ"},
    {"meats_and_eggs", nullptr, "Thịt và trứng"},
    {"medicine", nullptr, "Y học"},
    {"money", nullptr, "Tiền"},
    {"music", nullptr, "Âm nhạc"},
    {"network", nullptr, "Mạng"},
    {"office", nullptr, "Văn phòng"},
    {"party", nullptr, "Tiệc tùng"},
    {"patterns", nullptr, "Hoa văn"},
    {"people", nullptr, "Con người"},
    {"plants", nullptr, "Thực vật"},
    {"recreation", nullptr, "Giải trí"},
    {"religion", nullptr, "Tôn giáo"},
    {"roadsigns", "Road signs", "Biển báo giao thông"},
    {"science", nullptr, "Khoa học"},
    {"shapes", nullptr, "Hình khối"},
    {"signs_and_symbols", nullptr, "Biển báo và ký hiệu"},
    {"smilies", "Smileys", "Mặt cười"},
    {"special", nullptr, "Đặc biệt"},
    {"sports", nullptr, "Thể thao"},
    {"stars", nullptr, "Ngôi sao"},
    {"stickmen", "Stick figures", "Người que"},
    {"telephone", "Telephones", "Điện thoại"},
    {"tools", nullptr, "Dụng cụ"},
    {"toys", nullptr, "Đồ chơi"},
    {"transportation", nullptr, "Giao thông"},
    {"trees", nullptr, "Cây"},
    {"unsorted", nullptr, "Chưa phân loại"},
    {"vegetables", nullptr, "Rau củ"},
    {"vehicles", nullptr, "Xe cộ"},
    {"weapons", nullptr, "Vũ khí"},
    {"weather", nullptr, "Thời tiết"},
};

// English words and phrases of picture names, and their Vietnamese. An empty translation drops
// the word ("a", "the").
const std::map<std::string_view, std::string_view>& wordDictionary() {
  // Built once, on the first call, and shared from then on. Keys must be lower case and have at
  // most two words with one space between them, because that is how vietnamesePictureName asks for
  // them. Hyphens count as spaces there, so "T-shirt" is looked up as "t shirt". Each key should
  // appear once, since a map holds a single entry for it. Translations stay in lower case unless
  // they are proper names, as they may land in the middle of a name.
  static const std::map<std::string_view, std::string_view> kWords = {
      {"a", ""},
      {"an", ""},
      {"the", ""},
      {"and", "và"},
      // animals
      {"animal", "con vật"},
      {"ant", "kiến"},
      {"antelope", "linh dương"},
      {"bat", "dơi"},
      {"bear", "gấu"},
      {"bee", "ong"},
      {"beetle", "bọ cánh cứng"},
      {"bird", "chim"},
      {"buffalo", "trâu"},
      {"bull", "bò tót"},
      {"bunny", "thỏ"},
      {"butterfly", "bướm"},
      {"camel", "lạc đà"},
      {"cat", "mèo"},
      {"caterpillar", "sâu bướm"},
      {"chick", "gà con"},
      {"chicken", "gà"},
      {"cow", "bò"},
      {"crab", "cua"},
      {"crocodile", "cá sấu"},
      {"crow", "quạ"},
      {"deer", "hươu"},
      {"dinosaur", "khủng long"},
      {"dog", "chó"},
      {"dolphin", "cá heo"},
      {"donkey", "lừa"},
      {"dove", "bồ câu"},
      {"dragon", "rồng"},
      {"dragonfly", "chuồn chuồn"},
      {"duck", "vịt"},
      {"eagle", "đại bàng"},
      {"elephant", "voi"},
      {"fish", "cá"},
      {"flamingo", "hồng hạc"},
      {"fly", "ruồi"},
      {"fox", "cáo"},
      {"frog", "ếch"},
      {"giraffe", "hươu cao cổ"},
      {"goat", "dê"},
      {"goose", "ngỗng"},
      {"gorilla", "khỉ đột"},
      {"gull", "mòng biển"},
      {"hedgehog", "nhím"},
      {"hen", "gà mái"},
      {"hippo", "hà mã"},
      {"horse", "ngựa"},
      {"insect", "côn trùng"},
      {"kangaroo", "chuột túi"},
      {"kitten", "mèo con"},
      {"koala", "gấu túi"},
      {"ladybug", "bọ rùa"},
      {"lamb", "cừu non"},
      {"lion", "sư tử"},
      {"lizard", "thằn lằn"},
      {"monkey", "khỉ"},
      {"mouse", "chuột"},
      {"octopus", "bạch tuộc"},
      {"owl", "cú mèo"},
      {"panda", "gấu trúc"},
      {"parrot", "vẹt"},
      {"peacock", "công"},
      {"penguin", "chim cánh cụt"},
      {"pig", "lợn"},
      {"pigeon", "bồ câu"},
      {"puppy", "chó con"},
      {"rabbit", "thỏ"},
      {"rat", "chuột"},
      {"rhino", "tê giác"},
      {"rooster", "gà trống"},
      {"seagull", "mòng biển"},
      {"shark", "cá mập"},
      {"sheep", "cừu"},
      {"shrimp", "tôm"},
      {"snail", "ốc sên"},
      {"snake", "rắn"},
      {"spider", "nhện"},
      {"squirrel", "sóc"},
      {"swan", "thiên nga"},
      {"tiger", "hổ"},
      {"tortoise", "rùa"},
      {"turtle", "rùa"},
      {"unicorn", "kỳ lân"},
      {"whale", "cá voi"},
      {"wolf", "sói"},
      {"worm", "giun"},
      {"zebra", "ngựa vằn"},
      // food and drink
      {"apple", "táo"},
      {"banana", "chuối"},
      {"beer", "bia"},
      {"bottle", "chai"},
      {"bowl", "bát"},
      {"bread", "bánh mì"},
      {"burger", "bánh hamburger"},
      {"cabbage", "bắp cải"},
      {"cake", "bánh ngọt"},
      {"candy", "kẹo"},
      {"carrot", "cà rốt"},
      {"cheese", "phô mai"},
      {"cherry", "anh đào"},
      {"chocolate", "sô-cô-la"},
      {"coconut", "dừa"},
      {"coffee", "cà phê"},
      {"cookie", "bánh quy"},
      {"corn", "ngô"},
      {"cucumber", "dưa chuột"},
      {"cup", "cốc"},
      {"cupcake", "bánh nướng nhỏ"},
      {"donut", "bánh vòng"},
      {"egg", "trứng"},
      {"food", "đồ ăn"},
      {"fork", "dĩa"},
      {"fruit", "trái cây"},
      {"garlic", "tỏi"},
      {"glass", "ly"},
      {"grape", "nho"},
      {"hamburger", "bánh hamburger"},
      {"honey", "mật ong"},
      {"hot dog", "xúc xích kẹp"},
      {"ice cream", "kem"},
      {"juice", "nước ép"},
      {"knife", "dao"},
      {"lemon", "chanh"},
      {"lollipop", "kẹo mút"},
      {"mango", "xoài"},
      {"meat", "thịt"},
      {"melon", "dưa"},
      {"milk", "sữa"},
      {"mug", "cốc"},
      {"mushroom", "nấm"},
      {"onion", "hành tây"},
      {"orange", "cam"},
      {"pancake", "bánh kếp"},
      {"peach", "đào"},
      {"pear", "lê"},
      {"pepper", "ớt"},
      {"pie", "bánh nướng"},
      {"pineapple", "dứa"},
      {"pizza", "bánh pizza"},
      {"plate", "đĩa"},
      {"potato", "khoai tây"},
      {"pumpkin", "bí ngô"},
      {"rice", "cơm"},
      {"salad", "rau trộn"},
      {"sandwich", "bánh kẹp"},
      {"sausage", "xúc xích"},
      {"soup", "súp"},
      {"spoon", "thìa"},
      {"strawberry", "dâu tây"},
      {"tea", "trà"},
      {"tomato", "cà chua"},
      {"vegetable", "rau"},
      {"water", "nước"},
      {"watermelon", "dưa hấu"},
      {"wine", "rượu vang"},
      // nature
      {"cactus", "xương rồng"},
      {"cloud", "mây"},
      {"daisy", "hoa cúc"},
      {"earth", "trái đất"},
      {"fire", "lửa"},
      {"flower", "hoa"},
      {"globe", "quả địa cầu"},
      {"grass", "cỏ"},
      {"island", "hòn đảo"},
      {"leaf", "lá"},
      {"leaves", "lá"},
      {"lightning", "tia chớp"},
      {"moon", "mặt trăng"},
      {"mountain", "núi"},
      {"palm", "cọ"},
      {"pine", "thông"},
      {"planet", "hành tinh"},
      {"plant", "cây"},
      {"rain", "mưa"},
      {"rainbow", "cầu vồng"},
      {"river", "sông"},
      {"rose", "hoa hồng"},
      {"sea", "biển"},
      {"snow", "tuyết"},
      {"snowflake", "bông tuyết"},
      {"snowman", "người tuyết"},
      {"star", "ngôi sao"},
      {"sun", "mặt trời"},
      {"sunflower", "hoa hướng dương"},
      {"tree", "cây"},
      {"tulip", "hoa tulip"},
      {"world", "thế giới"},
      // people
      {"angel", "thiên thần"},
      {"baby", "em bé"},
      {"boy", "cậu bé"},
      {"child", "đứa trẻ"},
      {"clown", "chú hề"},
      {"doctor", "bác sĩ"},
      {"ear", "tai"},
      {"eye", "mắt"},
      {"face", "khuôn mặt"},
      {"family", "gia đình"},
      {"foot", "bàn chân"},
      {"girl", "cô bé"},
      {"hair", "tóc"},
      {"hand", "bàn tay"},
      {"head", "đầu"},
      {"heart", "trái tim"},
      {"king", "nhà vua"},
      {"knight", "hiệp sĩ"},
      {"man", "người đàn ông"},
      {"mouth", "miệng"},
      {"nose", "mũi"},
      {"nurse", "y tá"},
      {"person", "người"},
      {"pirate", "cướp biển"},
      {"prince", "hoàng tử"},
      {"princess", "công chúa"},
      {"queen", "nữ hoàng"},
      {"santa", "ông già Noel"},
      {"skull", "đầu lâu"},
      {"smile", "nụ cười"},
      {"smiley", "mặt cười"},
      {"witch", "phù thủy"},
      {"wizard", "phù thủy"},
      {"woman", "người phụ nữ"},
      // clothing
      {"boot", "ủng"},
      {"cap", "mũ lưỡi trai"},
      {"dress", "váy"},
      {"glasses", "kính"},
      {"hat", "mũ"},
      {"shirt", "áo sơ mi"},
      {"shoe", "giày"},
      {"sock", "tất"},
      {"t shirt", "áo phông"},
      {"tie", "cà vạt"},
      // things
      {"axe", "rìu"},
      {"bag", "túi"},
      {"ball", "quả bóng"},
      {"balloon", "bóng bay"},
      {"basket", "giỏ"},
      {"battery", "pin"},
      {"bed", "giường"},
      {"bell", "chuông"},
      {"book", "sách"},
      {"box", "hộp"},
      {"bridge", "cây cầu"},
      {"bulb", "bóng đèn"},
      {"camera", "máy ảnh"},
      {"candle", "nến"},
      {"castle", "lâu đài"},
      {"chair", "ghế"},
      {"church", "nhà thờ"},
      {"clock", "đồng hồ"},
      {"coin", "đồng xu"},
      {"computer", "máy tính"},
      {"crayon", "bút sáp"},
      {"crown", "vương miện"},
      {"door", "cửa"},
      {"doll", "búp bê"},
      {"drum", "trống"},
      {"flag", "lá cờ"},
      {"gift", "món quà"},
      {"guitar", "đàn ghi-ta"},
      {"hammer", "búa"},
      {"house", "ngôi nhà"},
      {"key", "chìa khóa"},
      {"kite", "diều"},
      {"lamp", "đèn"},
      {"light bulb", "bóng đèn"},
      {"lock", "ổ khóa"},
      {"map", "bản đồ"},
      {"medal", "huy chương"},
      {"money", "tiền"},
      {"note", "nốt nhạc"},
      {"paper", "giấy"},
      {"pen", "bút"},
      {"pencil", "bút chì"},
      {"phone", "điện thoại"},
      {"piano", "đàn piano"},
      {"present", "món quà"},
      {"radio", "đài"},
      {"saw", "cưa"},
      {"scissors", "kéo"},
      {"shield", "khiên"},
      {"shovel", "xẻng"},
      {"sign", "biển báo"},
      {"sofa", "ghế sofa"},
      {"sword", "kiếm"},
      {"table", "bàn"},
      {"teddy bear", "gấu bông"},
      {"telephone", "điện thoại"},
      {"television", "ti vi"},
      {"tent", "lều"},
      {"tool", "dụng cụ"},
      {"tower", "tháp"},
      {"toy", "đồ chơi"},
      {"trophy", "cúp"},
      {"trumpet", "kèn trumpet"},
      {"tv", "ti vi"},
      {"umbrella", "ô"},
      {"violin", "đàn vĩ cầm"},
      {"watch", "đồng hồ đeo tay"},
      {"window", "cửa sổ"},
      {"wrench", "cờ lê"},
      // vehicles
      {"airplane", "máy bay"},
      {"ambulance", "xe cứu thương"},
      {"bicycle", "xe đạp"},
      {"bike", "xe đạp"},
      {"boat", "thuyền"},
      {"bus", "xe buýt"},
      {"car", "ô tô"},
      {"fire truck", "xe cứu hỏa"},
      {"helicopter", "trực thăng"},
      {"motorcycle", "xe máy"},
      {"plane", "máy bay"},
      {"police car", "xe cảnh sát"},
      {"rocket", "tên lửa"},
      {"sailboat", "thuyền buồm"},
      {"ship", "tàu thủy"},
      {"submarine", "tàu ngầm"},
      {"taxi", "xe taxi"},
      {"tractor", "máy kéo"},
      {"train", "tàu hỏa"},
      {"truck", "xe tải"},
      // occasions and shapes
      {"birthday", "sinh nhật"},
      {"christmas", "Giáng sinh"},
      {"circle", "hình tròn"},
      {"easter", "Phục sinh"},
      {"party", "bữa tiệc"},
      {"rectangle", "hình chữ nhật"},
      {"square", "hình vuông"},
      {"triangle", "hình tam giác"},
      // what things are like
      {"angry", "giận dữ"},
      {"big", "to"},
      {"black", "đen"},
      {"blue", "xanh dương"},
      {"brown", "nâu"},
      {"cartoon", "hoạt hình"},
      {"cute", "dễ thương"},
      {"flying", "đang bay"},
      {"funny", "vui nhộn"},
      {"gold", "vàng"},
      {"golden", "vàng"},
      {"gray", "xám"},
      {"green", "xanh lá"},
      {"grey", "xám"},
      {"happy", "vui vẻ"},
      {"large", "lớn"},
      {"little", "nhỏ"},
      {"new", "mới"},
      {"old", "cũ"},
      {"pink", "hồng"},
      {"purple", "tím"},
      {"red", "đỏ"},
      {"running", "đang chạy"},
      {"sad", "buồn"},
      {"silver", "bạc"},
      {"simple", "đơn giản"},
      {"sleeping", "đang ngủ"},
      {"small", "nhỏ"},
      {"white", "trắng"},
      {"yellow", "vàng"},
  };
  return kWords;
}

// Expects a lower-case word, or two words joined by a space. The result has three cases: a
// translation, an empty text for a word to be dropped, and nullopt for an unknown word. Callers
// must keep the last two apart, because an unknown word gives up the whole name. The views point
// into string literals and stay valid.
std::optional<std::string_view> translateWord(const std::string& word) {
  const auto& dictionary = wordDictionary();
  // The exact form goes first so that an entry of its own wins over a plural: "glasses" gives
  // "kính" for what one wears, not the "ly" of "glass". It also keeps "bus" from being taken for a
  // plural.
  if (const auto it = dictionary.find(word); it != dictionary.end()) return it->second;
  // Vietnamese does not mark the plural: "apples" is "táo" as "apple" is.
  for (const std::string_view ending : {"es", "s"}) {
    // At least three letters must remain, so "cats" is tried as "cat", but "tvs" is not tried as
    // "tv". With "foxes", cutting "es" finds "fox". With "apples", cutting "es" leaves "appl",
    // which is not listed, and the second round finds "apple". Phrases work the same way: "teddy
    // bears" finds "teddy bear".
    if (word.size() > ending.size() + 2 && word.ends_with(ending)) {
      const auto it = dictionary.find(word.substr(0, word.size() - ending.size()));
      if (it != dictionary.end()) return it->second;
    }
  }
  return std::nullopt;
}

// Raises the first character only and needs valid UTF-8. "ô tô" becomes "Ô tô", where the first
// letter takes two bytes and std::toupper on a single byte would not do.
std::string capitalised(const std::string& text) {
  if (text.empty()) return text;
  const gunichar first = g_utf8_get_char(text.c_str());
  // g_unichar_to_utf8 may need up to six bytes and writes no closing zero, so the string below is
  // built with the returned length.
  char bytes[6];
  const int length = g_unichar_to_utf8(g_unichar_toupper(first), bytes);
  // The rest starts at the second character, however many bytes the first one took; the upper-case
  // form may have a different length.
  return std::string(bytes, static_cast<std::size_t>(length)) +
         text.substr(static_cast<std::size_t>(g_utf8_next_char(text.c_str()) - text.c_str()));
}

}  // namespace

// Matching ignores case, and nothing else: "Battery" finds the row "battery" and gives "Batteries"
// and "Pin", but "map-symbols" does not match "map_symbols".
FolderNames folderNames(std::string_view folder) {
  std::string key(folder);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const FolderEntry& entry : kFolders) {
    if (key == entry.folder) {
      // The name is made from the folder as it was passed in, not from the lower-cased key, so its
      // own capitals are still there for nameFromFolder to see.
      return {entry.english ? entry.english : nameFromFolder(folder), entry.vietnamese};
    }
  }
  // An unlisted folder still gets both names, so a new folder works before it has a row in the
  // table.
  const std::string english = nameFromFolder(folder);
  return {english, english};
}

// Names the book of pictures that lie beside sub-folders. "khác" follows the noun, so "Chim"
// becomes "Chim khác", while English puts "More" in front.
FolderNames morePicturesNames(const FolderNames& folder) {
  std::string english = folder.english;
  // "More animals", not "More Animals", unless the name starts with an acronym.
  if (english.size() > 1 && !std::isupper(static_cast<unsigned char>(english[1]))) {
    english[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(english[0])));
  }
  return {"More " + english, folder.vietnamese + " khác"};
}

// "Red apple 2" is split into "red", "apple" and "2". The words become "đỏ" and "táo", the number
// is set aside, and the reversed words with the number behind them give "Táo đỏ 2". The result is
// either fully translated or exactly the name passed in, never a mixture of the two.
std::string vietnamesePictureName(std::string_view englishName) {
  std::vector<std::string> words;
  std::string current;
  for (char c : englishName) {
    if (c == ' ' || c == '-') {
      // Spaces or hyphens in a row, or at either end, add no empty words. The number test below
      // relies on this, since an empty word would pass it as a number.
      if (!current.empty()) words.push_back(std::move(current));
      // A string that has been moved from may hold anything, so it is cleared before the next word
      // is collected.
      current.clear();
    } else {
      current += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  // The last word has no separator after it and is added here.
  if (!current.empty()) words.push_back(std::move(current));

  // Vietnamese puts the head noun first: "red apple" is "táo đỏ", "apple tree" is "cây táo".
  // Numbers stay at the end.
  std::vector<std::string> translated;
  std::vector<std::string> numbers;
  for (std::size_t i = 0; i < words.size();) {
    // Only words made entirely of digits count as numbers. They are kept as text, so "02" keeps
    // its zero, and they move to the end wherever they stood: "2 cats" becomes "Mèo 2".
    if (words[i].find_first_not_of("0123456789") == std::string::npos) {
      numbers.push_back(words[i++]);
      continue;
    }
    // Two words are tried before one, because a phrase often means something other than its parts.
    // "fire truck" gives "xe cứu hỏa"; word by word it would come out as "xe tải lửa". A phrase is
    // stored as one piece, so the reversal below leaves its inner order alone: "cute teddy bear"
    // becomes "Gấu bông dễ thương".
    if (i + 1 < words.size()) {
      if (const auto phrase = translateWord(words[i] + " " + words[i + 1])) {
        if (!phrase->empty()) translated.emplace_back(*phrase);
        // Both words are used up, so the second is not translated again on its own.
        i += 2;
        continue;
      }
    }
    const auto word = translateWord(words[i]);
    // One unknown word gives back the whole name in its original spelling and capitals, and drops
    // what was translated so far.
    if (!word) return std::string(englishName);
    // An article is known but has an empty translation. It is left out here, so "the apple tree"
    // gives the same "Cây táo" as "apple tree".
    if (!word->empty()) translated.emplace_back(*word);
    ++i;
  }
  // Reached with nothing to show for an empty name, or one made only of articles and numbers, such
  // as "the 3". Without this, such a name would become a bare number or nothing.
  if (translated.empty()) return std::string(englishName);
  std::string vietnamese;
  // The whole list is reversed, including joined nouns: "cat and dog" is collected as "mèo", "và",
  // "chó" and comes out as "chó và mèo".
  for (auto it = translated.rbegin(); it != translated.rend(); ++it) {
    if (!vietnamese.empty()) vietnamese += ' ';
    vietnamese += *it;
  }
  // Numbers keep their own order and are not reversed with the words. The text before them is
  // never empty here, so the leading space always separates two parts.
  for (const std::string& number : numbers) vietnamese += " " + number;
  // Capitalising has to wait until the words are joined, because the first word shown is usually
  // the last one of the English name.
  return capitalised(vietnamese);
}

}  // namespace crayonia::catalogue
