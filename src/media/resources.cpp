#include "media/resources.h"

#include <allegro5/allegro_ttf.h>

#include <cstring>
#include <iostream>

namespace {

// A file read through a handle that notes whether the reader asked for bytes
// after the end. Image decoders read as much as the header promises; from a
// file cut short some of them still return a picture whose missing part is
// whatever memory held.
struct WatchedFile {
  ALLEGRO_FILE* inner;
  bool read_past_end;
};

WatchedFile* watched(ALLEGRO_FILE* f) { return static_cast<WatchedFile*>(al_get_file_userdata(f)); }

size_t watched_read(ALLEGRO_FILE* f, void* ptr, size_t size) {
  WatchedFile* w = watched(f);
  const size_t n = al_fread(w->inner, ptr, size);
  if (size > 0 && n == 0) w->read_past_end = true;
  return n;
}

const ALLEGRO_FILE_INTERFACE watched_interface = {
    // Handles are only ever made over a file that is already open.
    [](const char*, const char*) -> void* { return nullptr; },
    // The inner file is closed by whoever opened it.
    [](ALLEGRO_FILE*) { return true; },
    watched_read,
    [](ALLEGRO_FILE*, const void*, size_t) -> size_t { return 0; },
    [](ALLEGRO_FILE*) { return false; },
    [](ALLEGRO_FILE* f) { return al_ftell(watched(f)->inner); },
    [](ALLEGRO_FILE* f, int64_t offset, int whence) { return al_fseek(watched(f)->inner, offset, whence); },
    [](ALLEGRO_FILE* f) { return al_feof(watched(f)->inner); },
    [](ALLEGRO_FILE* f) { return al_ferror(watched(f)->inner); },
    [](ALLEGRO_FILE* f) { return al_ferrmsg(watched(f)->inner); },
    [](ALLEGRO_FILE* f) { al_fclearerr(watched(f)->inner); },
    [](ALLEGRO_FILE* f, int c) { return al_fungetc(watched(f)->inner, c); },
    [](ALLEGRO_FILE* f) -> off_t { return al_fsize(watched(f)->inner); },
};

// al_load_bitmap, except that a file that ends before its picture does gives
// null instead of a picture with undefined pixels.
ALLEGRO_BITMAP* load_whole_bitmap(const std::string& path) {
  ALLEGRO_FILE* file = al_fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  WatchedFile w{file, false};
  ALLEGRO_BITMAP* bmp = nullptr;
  if (ALLEGRO_FILE* handle = al_create_file_handle(&watched_interface, &w)) {
    // The decoder is chosen by the extension, as al_load_bitmap chooses it;
    // without one it is recognised from the first bytes.
    bmp = al_load_bitmap_f(handle, std::strrchr(path.c_str(), '.'));
    al_fclose(handle);
  }
  al_fclose(file);
  if (bmp && w.read_past_end) {
    al_destroy_bitmap(bmp);
    bmp = nullptr;
  }
  return bmp;
}

// A font file cut short can still open, with glyphs that cannot be read: all
// text drawn with it would be invisible.
bool draws_text(ALLEGRO_FONT* fnt) { return al_get_text_width(fnt, "Aa0") > 0; }

}  // namespace

ResourceManager* ResourceManager::resMan = nullptr;

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() {
  // Entry handles are destroyed whatever their flags say: a placeholder or a
  // font kept after a failed reload belongs to the manager as much as a
  // loaded one. The Allegro destroyers accept null.
  for (auto& [path, res] : bmps) al_destroy_bitmap(res.bmp);
  for (auto& [path, res] : snds) al_destroy_sample(res.snd);
  for (auto& [path, res] : fnts) al_destroy_font(res.fnt);
  for (ALLEGRO_BITMAP* bmp : retired_bmps) al_destroy_bitmap(bmp);
  for (ALLEGRO_FONT* fnt : retired_fnts) al_destroy_font(fnt);
  al_destroy_font(builtin_fnt);
  bmps.clear();
  snds.clear();
  fnts.clear();
}

bool ResourceManager::add_resource(const std::string& path, FILE_TYPE kind, bool load, int size) {
  switch (kind) {
    case FILE_BMP: {
      if (bmps.count(path)) return true;
      bmps[path] = BMP_resource{};
      if (load) aquire(path, kind, 0);
      return bmps[path].loaded;
    }
    case FILE_SND: {
      if (snds.count(path)) return true;
      snds[path] = SND_resource{};
      if (load) aquire(path, kind, 0);
      return snds[path].loaded;
    }
    case FILE_FNT: {
      if (fnts.count(path)) return true;
      fnts[path] = FNT_resource{};
      if (load) aquire(path, kind, size);
      return fnts[path].loaded;
    }
  }
  return false;
}

bool ResourceManager::aquire(const std::string& path, FILE_TYPE kind, int size) {
  switch (kind) {
    case FILE_BMP: {
      auto it = bmps.find(path);
      return it != bmps.end() && aquire_bmp(path, it->second);
    }
    case FILE_SND: {
      auto it = snds.find(path);
      return it != snds.end() && aquire_snd(path, it->second);
    }
    case FILE_FNT: {
      auto it = fnts.find(path);
      return it != fnts.end() && aquire_fnt(path, it->second, size);
    }
  }
  return false;
}

bool ResourceManager::aquire_bmp(const std::string& path, BMP_resource& res) {
  if (res.loaded) return true;
  ALLEGRO_BITMAP* bmp = load_whole_bitmap(path);
  if (bmp) {
    if (res.bmp) retired_bmps.push_back(res.bmp);
    res.bmp = bmp;
    res.loaded = true;
    res.has_bmp = true;
    al_convert_mask_to_alpha(bmp, al_map_rgb(255, 0, 255));
  } else {
    // A loaded entry is never loaded again, so a bitmap held here is the
    // placeholder of an earlier failure. It is kept: a fresh one per failed
    // request would pile up for as long as the manager lives, one more each
    // time a menu asks for its missing background.
    ALLEGRO_BITMAP* placeholder = res.bmp ? res.bmp : al_create_bitmap(32, 32);
    if (placeholder && placeholder != res.bmp) {
      ALLEGRO_BITMAP* target = al_get_target_bitmap();
      al_set_target_bitmap(placeholder);
      al_clear_to_color(al_map_rgb(255, 255, 0));
      al_set_target_bitmap(target);
      res.bmp = placeholder;
      res.has_bmp = true;
    }
    std::cout << "failed loading bitmap" << std::endl;
    res.loaded = false;
  }
  if (res.has_bmp) {
    res.w = al_get_bitmap_width(res.bmp);
    res.h = al_get_bitmap_height(res.bmp);
  }
  return res.loaded;
}

bool ResourceManager::aquire_snd(const std::string& path, SND_resource& res) {
  if (res.loaded) return true;
  ALLEGRO_SAMPLE* snd = al_load_sample(path.c_str());
  if (snd) {
    res.snd = snd;
    res.loaded = true;
  } else {
    std::cout << "failed loading sound" << std::endl;
    res.loaded = false;
  }
  return res.loaded;
}

bool ResourceManager::aquire_fnt(const std::string& path, FNT_resource& res, int size) {
  if (res.loaded && res.size == size) return true;
  ALLEGRO_FONT* fnt = al_load_ttf_font(path.c_str(), size, 0);
  if (fnt && !draws_text(fnt)) {
    al_destroy_font(fnt);
    fnt = nullptr;
  }
  if (fnt) {
    // The font at the old size may still be in a caller's hands.
    if (res.fnt) retired_fnts.push_back(res.fnt);
    res.fnt = fnt;
    res.size = size;
    res.loaded = true;
  } else {
    std::cout << "failed loading font" << std::endl;
    res.loaded = false;
  }
  return res.loaded;
}

void ResourceManager::unaquire(const std::string& path, FILE_TYPE kind) {
  switch (kind) {
    case FILE_BMP: {
      auto it = bmps.find(path);
      if (it == bmps.end()) return;
      BMP_resource& res = it->second;
      if (res.loaded) {
        al_destroy_bitmap(res.bmp);
      } else if (res.bmp) {
        // A placeholder outlives its entry: whoever drew with it keeps a valid bitmap.
        retired_bmps.push_back(res.bmp);
      }
      res.bmp = nullptr;
      res.loaded = false;
      return;
    }
    case FILE_SND: {
      auto it = snds.find(path);
      if (it == snds.end()) return;
      SND_resource& res = it->second;
      if (res.loaded) al_destroy_sample(res.snd);
      res.snd = nullptr;
      res.loaded = false;
      return;
    }
    case FILE_FNT: {
      auto it = fnts.find(path);
      if (it == fnts.end()) return;
      FNT_resource& res = it->second;
      if (res.loaded) {
        al_destroy_font(res.fnt);
      } else if (res.fnt) {
        // Kept from before a failed reload at another size; it was handed out.
        retired_fnts.push_back(res.fnt);
      }
      res.fnt = nullptr;
      res.loaded = false;
      return;
    }
  }
}

void ResourceManager::remove_resource(const std::string& path, FILE_TYPE kind) {
  unaquire(path, kind);
  switch (kind) {
    case FILE_BMP: bmps.erase(path); return;
    case FILE_SND: snds.erase(path); return;
    case FILE_FNT: fnts.erase(path); return;
  }
}

ALLEGRO_BITMAP* ResourceManager::get_bmp(const std::string& path) {
  auto it = bmps.find(path);
  if (it == bmps.end()) return nullptr;
  aquire_bmp(path, it->second);
  return it->second.bmp;
}

ALLEGRO_SAMPLE* ResourceManager::get_snd(const std::string& path) {
  auto it = snds.find(path);
  if (it == snds.end()) return nullptr;
  aquire_snd(path, it->second);
  return it->second.snd;
}

ALLEGRO_FONT* ResourceManager::get_fnt(const std::string& path, int size) {
  auto it = fnts.find(path);
  if (it == fnts.end()) return nullptr;
  aquire_fnt(path, it->second, size);
  if (it->second.fnt) return it->second.fnt;
  // Text drawn with a null font crashes; the built-in font keeps the game readable.
  return fallback_font();
}

ALLEGRO_FONT* ResourceManager::fallback_font() {
  if (!builtin_fnt) builtin_fnt = al_create_builtin_font();
  return builtin_fnt;
}

ALLEGRO_BITMAP* create_nearest_bitmap(int w, int h) {
  const int flags = al_get_new_bitmap_flags();
  al_set_new_bitmap_flags(flags & ~(ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR | ALLEGRO_MIPMAP));
  ALLEGRO_BITMAP* bmp = al_create_bitmap(w, h);
  al_set_new_bitmap_flags(flags);
  return bmp;
}

bool same_transform(const ALLEGRO_TRANSFORM& a, const ALLEGRO_TRANSFORM& b) {
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      if (a.m[i][j] != b.m[i][j]) return false;
  return true;
}
