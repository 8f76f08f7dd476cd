#pragma once
#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>

#include <map>
#include <string>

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
};

// The one place that loads and destroys bitmaps, samples and fonts, keyed by
// path (looked up through the virtual file system). Register a path with
// add_resource, ask for the object with get_*, give the registration back
// with remove_resource.
class ResourceManager {
 public:
  ResourceManager();
  ~ResourceManager();
  ResourceManager(const ResourceManager&) = delete;
  ResourceManager& operator=(const ResourceManager&) = delete;

  bool add_resource(const std::string& path, FILE_TYPE kind, bool load, int size);
  bool aquire(const std::string& path, FILE_TYPE kind, int size);
  void unaquire(const std::string& path, FILE_TYPE kind);
  void remove_resource(const std::string& path, FILE_TYPE kind);
  ALLEGRO_BITMAP* get_bmp(const std::string& path);
  ALLEGRO_SAMPLE* get_snd(const std::string& path);
  ALLEGRO_FONT* get_fnt(const std::string& path, int size);

  static ResourceManager* resMan;

 private:
  std::map<std::string, BMP_resource> bmps;
  std::map<std::string, SND_resource> snds;
  std::map<std::string, FNT_resource> fnts;
};
