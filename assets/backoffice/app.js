import * as api from "./api.js";
import { el, replaceChildren } from "./dom.js";
import { texts } from "./texts.js";
import * as menus from "./menu.js";
import { categoryForm, mealForm } from "./forms.js";
import { sortableList } from "./sortable.js";

const state = {
  language: localStorage.getItem("language") ||
            (navigator.language.toLowerCase().startsWith("uk") ? "uk" : "en"),
  account: null,
  menu: [],
  version: 0,
  category: null,  // the id of the category whose meals are shown
  editing: null,   // {kind, categoryId, item} while a form is open
  versions: [],
  notice: null,
};

export function t(key, values = {}) {
  const text = texts[state.language][key] ?? texts.en[key] ?? key;
  return text.replace(/\{(\w+)\}/g, (_, name) => String(values[name] ?? ""));
}

const app = document.getElementById("app");
const notice = document.getElementById("notice");

// The notice is kept as its text key, so it follows a change of language.
function say(key, values = {}, kind = "ok") {
  state.notice = { key, values, kind };
  showNotice();
}

// A reason the back office gave, shown as it came.
function sayRefusal(message) {
  state.notice = { message, kind: "danger" };
  showNotice();
}

function showNotice() {
  const shown = state.notice;
  notice.textContent = shown ? shown.message ?? t(shown.key, shown.values) : "";
  notice.className = "notice " + (shown?.kind ?? "");
  notice.hidden = !shown;
}

function expired(reply) {
  if (reply.status === 460) {
    state.account = null;
    render();
    return true;
  }
  if (reply.status === 0) {
    say("offline", {}, "danger");
    return true;
  }
  return false;
}

// Sends the whole menu; on refusal nothing changes here either, and the reason comes back.
export async function saveMenu(menu) {
  const reply = await api.saveDraft(menu, state.version);
  if (expired(reply)) {
    return { saved: false };
  }
  if (reply.status === 409) {
    say("staleDraft", {}, "danger");
    return { saved: false };
  }
  if (reply.status !== 200) {
    return { saved: false, path: reply.body?.path ?? "", message: reply.body?.error ?? "" };
  }
  state.menu = menu;
  state.version = reply.body.version;
  say("saved");
  render();
  return { saved: true };
}

export async function upload(file) {
  const reply = await api.uploadPicture(file);
  if (expired(reply)) {
    return {};
  }
  if (reply.status === 201) {
    return { fileName: reply.body.fileName };
  }
  const tooLarge = reply.status === 413 || /pixels|MiB/.test(reply.body?.error ?? "");
  return { error: t(tooLarge ? "pictureTooLarge" : "badPicture") };
}

async function loadEverything() {
  const [draft, history] = await Promise.all([api.loadDraft(), api.versions()]);
  if (expired(draft) || expired(history)) {
    return;
  }
  state.menu = draft.body.menu;
  state.version = draft.body.version;
  state.versions = history.body;
}

function signInView() {
  const email = el("input", { id: "email", type: "email", autocomplete: "username", required: true });
  const password = el("input", { id: "password", type: "password",
                                 autocomplete: "current-password", required: true });
  const error = el("p", { class: "field-error", id: "sign-in-error", role: "alert" });
  const submit = async (event) => {
    event.preventDefault();
    const reply = await api.signIn(email.value, password.value);
    if (reply.status === 200) {
      await start();
    } else if (reply.status === 429) {
      error.textContent = t("throttled", { seconds: reply.retryAfter ?? 60 });
    } else if (reply.status === 0) {
      error.textContent = t("offline");
    } else {
      error.textContent = t("wrongPassword");
    }
  };
  return el("form", { class: "card sign-in", onsubmit: submit },
            el("h2", { text: t("signInTitle") }),
            el("label", { for: "email", text: t("email") }), email,
            el("label", { for: "password", text: t("password") }), password,
            error,
            el("button", { type: "submit", class: "primary", id: "sign-in", text: t("signIn") }));
}

function thumbnail(fileName, side = 64) {
  return fileName
    ? el("img", { class: "thumb", src: api.pictureUrl(fileName, side * 2), alt: "", width: side,
                  height: side })
    : el("span", { class: "thumb empty", text: "—", title: t("noPicture") });
}

function categoriesView() {
  const rows = state.menu.map((category) => ({
    key: category.id,
    cells: [
      thumbnail(category.image),
      el("span", { class: "name", text: category.name }),
      el("span", { class: "number", "data-label": t("frequency"), text: category.apperanceFrequency }),
      el("span", { class: "number", "data-label": t("mealCount"), text: category.menuItems.length }),
    ],
    open: () => { state.category = category.id; state.editing = null; render(); },
    edit: () => { state.editing = { kind: "category", item: menus.copy(category) }; render(); },
    remove: () => {
      if (confirm(t("confirmDelete", { name: category.name }))) {
        const ids = new Set(category.menuItems.map((meal) => meal.id));
        const rest = state.menu.filter((other) => other.id !== category.id);
        saveMenu(menus.withoutMeals(rest, ids));
      }
    },
  }));
  const reorder = (from, to) =>
    saveMenu(menus.withCategories(state.menu, menus.moved(state.menu, from, to)));
  return el("section", { class: "card", id: "categories" },
            el("div", { class: "section-head" },
               el("h2", { text: t("categories") }),
               el("button", { class: "primary", id: "add-category", text: t("addCategory"),
                              onclick: () => {
                                state.editing = { kind: "category",
                                                  item: menus.newCategory(state.menu, t("newCategory")) };
                                render();
                              } })),
            el("div", { class: "columns header-row", "aria-hidden": "true" },
               el("span"), el("span"), el("span", { text: t("picture") }),
               el("span", { text: t("name") }), el("span", { text: t("frequency") }),
               el("span", { text: t("mealCount") })),
            sortableList(rows, reorder, t),
            el("p", { class: "hint", text: t("dragHint") }));
}

function mealsView(category) {
  const position = state.menu.findIndex((other) => other.id === category.id);
  const change = (meals) => {
    const menu = menus.copy(state.menu);
    menu[position].menuItems = meals;
    return menu;
  };
  const rows = category.menuItems.map((meal) => ({
    key: meal.id,
    cells: [
      thumbnail(meal.image),
      el("span", { class: "name", text: meal.name }),
      el("span", { class: "number", "data-label": t("price"), text: menus.formatPrice(meal.price) }),
      el("span", { class: "number", "data-label": t("cookingTime"), text: meal.cookingTime }),
      el("span", { class: "pairs", text: meal.menuItemsPairs.map((pair) => pair.name).join(", ") }),
    ],
    edit: () => {
      state.editing = { kind: "meal", categoryId: category.id, item: menus.copy(meal) };
      render();
    },
    remove: () => {
      if (confirm(t("confirmDelete", { name: meal.name }))) {
        saveMenu(menus.withoutMeals(state.menu, new Set([meal.id])));
      }
    },
  }));
  const reorder = (from, to) => saveMenu(change(menus.moved(category.menuItems, from, to)));
  return el("section", { class: "card", id: "meals" },
            el("button", { class: "link", id: "back", text: "← " + t("back"),
                           onclick: () => { state.category = null; state.editing = null; render(); } }),
            el("div", { class: "section-head" },
               el("h2", { text: category.name }),
               el("button", { class: "primary", id: "add-meal", text: t("addMeal"),
                              onclick: () => {
                                state.editing = { kind: "meal", categoryId: category.id,
                                                  item: menus.newMeal(state.menu, t("newMeal")) };
                                render();
                              } })),
            el("div", { class: "columns header-row meals", "aria-hidden": "true" },
               el("span"), el("span"), el("span", { text: t("picture") }),
               el("span", { text: t("name") }), el("span", { class: "number", text: t("price") }),
               el("span", { class: "number", text: t("cookingTime") }),
               el("span", { text: t("pairs") }), el("span")),
            sortableList(rows, reorder, t, "meals"),
            el("p", { class: "hint", text: t("dragHint") }));
}

// The category as the game's tablet shows it: its meals as cards of picture, name and price.
function previewView(category) {
  return el("section", { class: "card", id: "preview" },
            el("h2", { text: t("preview") }),
            el("p", { class: "hint", text: t("previewOf", { name: category.name }) }),
            el("div", { class: "tablet" },
               el("div", { class: "tablet-screen" },
                  el("div", { class: "tablet-title", text: category.name }),
                  el("div", { class: "tablet-grid" },
                     category.menuItems.map((meal) =>
                       el("div", { class: "tablet-cell" },
                          meal.image ? el("img", { src: api.pictureUrl(meal.image, 300), alt: "" })
                                     : el("div", { class: "tablet-blank" }),
                          el("span", { class: "tablet-name", text: meal.name }),
                          el("span", { class: "tablet-price", text: menus.formatPrice(meal.price) })))))));
}

function publishView() {
  const publishNow = async () => {
    const reply = await api.publish();
    if (expired(reply)) {
      return;
    }
    if (reply.status === 200) {
      await loadEverything();
      say("published", { number: reply.body.version });
      render();
    } else {
      if (reply.status === 409) {
        say("staleDraft", {}, "danger");
      } else {
        sayRefusal(reply.body?.error ?? "");
      }
    }
  };
  return el("section", { class: "card publish", id: "publish" },
            el("div", {},
               el("strong", { text: t("draft") }),
               el("p", { class: "hint", text: t("publishHint") })),
            el("button", { class: "accent", id: "publish-button", text: t("publish"),
                           onclick: publishNow }));
}

function historyView() {
  const when = (seconds) =>
    new Date(seconds * 1000).toLocaleString(state.language === "uk" ? "uk-UA" : "en-GB",
                                            { dateStyle: "medium", timeStyle: "short" });
  const again = async (number) => {
    const reply = await api.republish(number);
    if (expired(reply)) {
      return;
    }
    if (reply.status === 200) {
      await loadEverything();
      say("republished", { number, new: reply.body.version });
      render();
    } else {
      sayRefusal(reply.body?.error ?? "");
    }
  };
  return el("section", { class: "card", id: "history" },
            el("h2", { text: t("history") }),
            state.versions.length === 0 ? el("p", { class: "hint", text: t("noVersions") }) : null,
            el("ol", { class: "versions" },
               state.versions.map((version, position) =>
                 el("li", { class: "version" },
                    el("div", {},
                       el("strong", { text: t("version", { number: version.number }) }),
                       el("div", { class: "hint",
                                    text: t("publishedBy", { who: version.publishedBy,
                                                                   when: when(version.publishedAt) }) }),
                       el("div", { class: "hint", text: t("versionSize", version) })),
                    position === 0 ? el("span", { class: "live", text: t("live") })
                                   : el("button", { class: "secondary", text: t("publishAgain"),
                                                    onclick: () => again(version.number) })))));
}

function editorView() {
  const category = state.menu.find((other) => other.id === state.category);
  const editing = state.editing;
  const close = () => { state.editing = null; render(); };
  const form = editing?.kind === "category" ? categoryForm(state, editing.item, close)
             : editing?.kind === "meal" ? mealForm(state, editing, close) : null;
  return el("div", { class: "editor" },
            el("div", { class: "main-column" },
               publishView(),
               form,
               category ? mealsView(category) : categoriesView()),
            el("div", { class: "side-column" },
               category ? previewView(category) : null,
               historyView()));
}

export function render() {
  document.documentElement.lang = state.language;
  document.title = t("title");
  document.getElementById("title").textContent = t("title");
  document.getElementById("language-label").textContent = t("language");
  document.getElementById("who").textContent = state.account?.email ?? "";
  showNotice();
  if (!state.account) {
    replaceChildren(app, signInView());
  } else if (state.account.role !== "manager") {
    replaceChildren(app, el("section", { class: "card", id: "staff-only" },
                            el("p", { text: t("staffOnly") })));
  } else {
    replaceChildren(app, editorView());
  }
}

async function start() {
  const reply = await api.session();
  state.account = reply.status === 200 ? reply.body : null;
  if (reply.status === 0) {
    say("offline", {}, "danger");
  }
  if (state.account?.role === "manager") {
    await loadEverything();
  }
  render();
}

const languageChoice = document.getElementById("language");
languageChoice.value = state.language;
languageChoice.addEventListener("change", () => {
  state.language = languageChoice.value;
  localStorage.setItem("language", state.language);
  render();
});

start();
