#pragma once
#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>

#include <map>
#include <string>
#include <vector>

enum FILE_TYPE { FILE_BMP = 0, FILE_SND = 1, FILE_FNT = 2 };

struct BMP_resource {
  ALLEGRO_BITMAP* bmp = nullptr;
  int w = 0;
  int h = 0;
  bool loaded = false;
  bool has_bmp = false;
};

struct SND_resource {
  bool loaded = false;
  ALLEGRO_SAMPLE* snd = nullptr;
};

struct FNT_resource {
  bool loaded = false;
  ALLEGRO_FONT* fnt = nullptr;
  // Pixel size of fnt; a request at another size loads the file again.
  int size = 0;
};

// The one place that loads and destroys bitmaps, samples and fonts, keyed by
// path (looked up through the virtual file system). Register a path with
// add_resource, ask for the object with get_*, give the registration back
// with remove_resource.
//
// The game's one font, its file in the mounted data and its size: every
// screen writes with it.
constexpr const char* kGameFontPath = "fnt/DAYROM__.ttf";
constexpr int kGameFontSize = 14;

// A loaded entry is handed out again instead of being reloaded: repeated
// get_* calls return the same object (for fonts, as long as the size is the
// same). Objects that a later load replaced stay valid until the manager is
// destroyed. All fonts loaded from files must be gone before the virtual file
// system shuts down, so the manager has to be destroyed before that.
class ResourceManager {
 public:
  ResourceManager();
  ~ResourceManager();
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  bool add_resource(const std::string& path, FILE_TYPE kind, bool load, int size);
  // Loads the file unless the entry already holds it loaded (at that size, for fonts).
  bool aquire(const std::string& path, FILE_TYPE kind, int size);
  void unaquire(const std::string& path, FILE_TYPE kind);
  void remove_resource(const std::string& path, FILE_TYPE kind);
  // Null for an unregistered path; otherwise the loaded bitmap or, while the
  // file cannot be loaded (missing, unreadable or cut short), the entry's
  // 32x32 yellow placeholder: the same one for every failed request.
  ALLEGRO_BITMAP* get_bmp(const std::string& path);
  ALLEGRO_SAMPLE* get_snd(const std::string& path);
  // Null for an unregistered path. A registered font that cannot be loaded
  // (and held no earlier font) gives Allegro's built-in font, so text can
  // always be drawn with the result. A file that opens as a font but yields
  // no glyphs counts as not loaded.
  ALLEGRO_FONT* get_fnt(const std::string& path, int size);

  static ResourceManager* resMan;

 private:
  bool aquire_bmp(const std::string& path, BMP_resource& res);
  bool aquire_snd(const std::string& path, SND_resource& res);
  bool aquire_fnt(const std::string& path, FNT_resource& res, int size);
  ALLEGRO_FONT* fallback_font();

  std::map<std::string, BMP_resource> bmps;
  std::map<std::string, SND_resource> snds;
  std::map<std::string, FNT_resource> fnts;
  // Objects that callers may still hold after a newer load or a removal took
  // them out of their entry; destroyed with the manager.
  std::vector<ALLEGRO_BITMAP*> retired_bmps;
  std::vector<ALLEGRO_FONT*> retired_fnts;
  ALLEGRO_FONT* builtin_fnt = nullptr;
};

// A bitmap of w x h whose pixels are sampled at the nearest texel, never a
// blend of neighbours, whatever the new-bitmap flags ask; null if it cannot
// be made.
ALLEGRO_BITMAP* create_nearest_bitmap(int w, int h);
// Whether two transforms are equal in every entry.
bool same_transform(const ALLEGRO_TRANSFORM& a, const ALLEGRO_TRANSFORM& b);
