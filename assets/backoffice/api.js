// The back office's API as the pages use it. Every call answers {status, body}; a network
// failure answers status 0, so the pages can say the service is unreachable.
let csrfToken = "";

async function call(method, path, body, contentType, extraHeaders = {}) {
  const headers = { ...extraHeaders };
  if (method !== "GET") {
    headers["X-CSRF-Token"] = csrfToken;
  }
  if (contentType) {
    headers["Content-Type"] = contentType;
  }
  try {
    const reply = await fetch(path, { method, headers, body, credentials: "same-origin" });
    const text = await reply.text();
    let parsed = null;
    try {
      parsed = text ? JSON.parse(text) : null;
    } catch {
      parsed = null;
    }
    return { status: reply.status, body: parsed, retryAfter: reply.headers.get("Retry-After") };
  } catch {
    return { status: 0, body: null };
  }
}

export async function session() {
  const reply = await call("GET", "/api/Admin/Session");
  if (reply.status === 200) {
    csrfToken = reply.body.csrfToken;
  }
  return reply;
}

export function signIn(email, password) {
  return call("POST", "/api/Account/SignIn", JSON.stringify({ userName: email, password }),
              "application/json");
}

export const loadDraft = () => call("GET", "/api/Admin/Menu");
// `version`: the draft version the menu was changed from.
export const saveDraft = (menu, version) =>
  call("PUT", "/api/Admin/Menu", JSON.stringify(menu), "application/json",
       { "If-Match": String(version) });
export const uploadPicture = (file) =>
  call("POST", "/api/Admin/Images?fileName=" + encodeURIComponent(file.name), file,
       "application/octet-stream");
export const publish = () => call("POST", "/api/Admin/Publish");
export const versions = () => call("GET", "/api/Admin/Versions");
export const republish = (number) => call("POST", `/api/Admin/Versions/${number}/Publish`);

export function pictureUrl(fileName, side) {
  return `/api/Admin/Images?fileName=${encodeURIComponent(fileName)}&width=${side}&height=${side}`;
}
